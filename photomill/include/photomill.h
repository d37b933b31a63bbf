#pragma once
// photomill: the picture converter plug-in of the screen tool.
#ifdef __cplusplus
extern "C" {
#endif

// Converts the JPEG file `source` into a 24-bit bottom-up BMP file `bitmap`
// (rows padded to 4 bytes, image-size field set). Returns 0 on success,
// 2 when the source cannot be opened, 13 when it is not a readable JPEG,
// 8 when memory runs out, 5 when the bitmap cannot be written.
int JpgToBmp(const char* source, const char* bitmap);

#ifdef __cplusplus
}
#endif
