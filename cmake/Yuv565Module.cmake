# SPDX-License-Identifier: BSD-3-Clause
# Which SIMD rows this build compiles, from the target processor.
set(YUV565_ISA_SSE2 OFF)
set(YUV565_ISA_AVX2 OFF)
set(YUV565_ISA_NEON OFF)
if(YUV565_SIMD)
  string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" _yuv565_cpu)
  if(_yuv565_cpu MATCHES "^(x86_64|amd64)$")
    set(YUV565_ISA_SSE2 ON)
    set(YUV565_ISA_AVX2 ON)
  elseif(_yuv565_cpu MATCHES "^(aarch64|arm64)$")
    set(YUV565_ISA_NEON ON)
  elseif(_yuv565_cpu MATCHES "^arm" AND YUV565_ARM_NEON)
    # 32-bit ARM: NEON rows built with -mfpu=neon, chosen at run time from the auxiliary vector.
    set(YUV565_ISA_NEON ON)
  endif()
endif()

set(YUV565_ISA_DEFINITIONS "")
if(YUV565_ISA_SSE2)
  list(APPEND YUV565_ISA_DEFINITIONS YUV565_HAVE_SSE2=1)
endif()
if(YUV565_ISA_AVX2)
  list(APPEND YUV565_ISA_DEFINITIONS YUV565_HAVE_AVX2=1)
endif()
if(YUV565_ISA_NEON)
  list(APPEND YUV565_ISA_DEFINITIONS YUV565_HAVE_NEON=1)
endif()

set(YUV565_LIBRARY_OPTIONS -fvisibility=hidden -fvisibility-inlines-hidden -fno-exceptions -fno-rtti
    -Wconversion)

# yuv565_add_module(<name> [COMPANION] SOURCES ... [X86 ...] [SSE2 ...] [AVX2 ...] [ARM ...] [NEON ...])
# Makes the object library yuv565_<name>. ISA sources are compiled only when this build has
# that ISA, each with its own flags; X86 and ARM sources (the architecture's table fills) when
# it has any SIMD level of that architecture, with the baseline flags, since they run before the
# level is known to be there. The library's objects are collected for libyuv565.
function(yuv565_add_module name)
  cmake_parse_arguments(M "COMPANION" "" "SOURCES;X86;SSE2;AVX2;ARM;NEON" ${ARGN})
  set(sources ${M_SOURCES})
  if(YUV565_ISA_SSE2)
    list(APPEND sources ${M_X86})
  endif()
  if(YUV565_ISA_NEON)
    list(APPEND sources ${M_ARM})
  endif()
  if(YUV565_ISA_SSE2 AND M_SSE2)
    list(APPEND sources ${M_SSE2})
    set_source_files_properties(${M_SSE2} PROPERTIES COMPILE_OPTIONS "-msse2")
  endif()
  if(YUV565_ISA_AVX2 AND M_AVX2)
    list(APPEND sources ${M_AVX2})
    set_source_files_properties(${M_AVX2} PROPERTIES COMPILE_OPTIONS "-mavx2")
  endif()
  if(YUV565_ISA_NEON AND M_NEON)
    list(APPEND sources ${M_NEON})
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm" AND NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^arm64")
      set_source_files_properties(${M_NEON} PROPERTIES COMPILE_OPTIONS "-mfpu=neon")
    endif()
  endif()
  add_library(yuv565_${name} OBJECT ${sources})
  target_include_directories(yuv565_${name} PUBLIC ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(yuv565_${name} PUBLIC ${YUV565_ISA_DEFINITIONS} PRIVATE YUV565_BUILDING=1)
  target_compile_options(yuv565_${name} PRIVATE ${YUV565_LIBRARY_OPTIONS})
  if(M_COMPANION)
    # The companion library's part of a module: its sources compiled again with
    # YUV565_COMPANION_PART, collected for libyuv565x only.
    target_compile_definitions(yuv565_${name} PRIVATE YUV565_COMPANION_PART=1)
    set_property(GLOBAL APPEND PROPERTY YUV565_X_MODULES yuv565_${name})
  else()
    set_property(GLOBAL APPEND PROPERTY YUV565_MODULES yuv565_${name})
  endif()
endfunction()

# yuv565_add_library(<name> <header> <objects>...)
# Makes the library <name> (shared or static by BUILD_SHARED_LIBS) from the objects, with its
# alias yuv565::<name>, the include directory for building and installing, the project's version
# and SONAME, and include/<header> as its public header.
function(yuv565_add_library name header)
  add_library(${name} ${ARGN})
  add_library(yuv565::${name} ALIAS ${name})
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  set_target_properties(${name} PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
    PUBLIC_HEADER ${PROJECT_SOURCE_DIR}/include/${header}
    LINKER_LANGUAGE CXX)
endfunction()
