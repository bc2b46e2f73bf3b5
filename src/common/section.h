// Placement of the YUV-to-RGB kernels and rows in their own code section, COLOR, apart from
// the entries and the other routines (so a system can place or lock that code on its own).
#ifndef YUV565_SRC_COMMON_SECTION_H_
#define YUV565_SRC_COMMON_SECTION_H_

#if defined(__GNUC__) && defined(__ELF__)
#define YUV565_COLOR __attribute__((section("COLOR")))
#else
#define YUV565_COLOR
#endif

#endif  // YUV565_SRC_COMMON_SECTION_H_
