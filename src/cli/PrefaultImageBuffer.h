#pragma once

// Asks the system to map the pages of ImageBuffer in one call before a load fills them.
// A load writes 2 MiB of pages that were never touched; taking them one fault at a time
// cost more than reading the file itself. Only a hint: where the system has no such
// call, or refuses it, the load faults the pages in as before.
void PrefaultImageBuffer();
