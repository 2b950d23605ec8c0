/* The image reader's code, compiled once for builds that have no stb
   library of Debian's (the Windows build). */
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#include <stb_image.h>
