// SPDX-License-Identifier: BSD-3-Clause
// The DLL's entry point, linked without the C runtime's start-up code: the loader calls it on
// load and unload, and it reports success and does nothing else (the library has no state).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
