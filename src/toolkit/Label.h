#pragma once

// TLabel(parent): one line of plain text at the top left of its place. SetCaption, SetBounds;
// it keeps its place and grows to the right when its font's text is wider than the room it is
// given.
