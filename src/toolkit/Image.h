#pragma once

// TImage(parent): an image control: LoadPicture(name) shows a picture of the program's
// resources, named as its file in resources/ ("logo.jpg"), unscaled at the control's top-left
// corner; the rest of its place shows the parent's background. SetBounds.
