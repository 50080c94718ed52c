#pragma once

// Maps the pages of ImageBuffer in one call before a load fills them. A load writes 2 MiB
// of pages that were never touched; taking them one fault at a time cost more than reading
// the file itself.
void PrefaultImageBuffer();
