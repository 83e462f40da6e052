#pragma once
#include <cstddef>
#include <cstdint>

// The engine's own static state that a memory image saves and restores as
// one block. A global that belongs to the engine's state (object and name
// tables, pools, heap bookkeeping, class objects, hooks the start-up sets)
// is defined with ENGINE_IMAGE_DATA; the linker gathers them into the
// section "qor_image", whose bounds the image code reads.
//
// What stays out on purpose: the command line and the switches parsed
// from it, the exit and power flags, the clock bases, the heap block's
// place and size, the volatile block's bookkeeping, the system language,
// the data device, and everything of the host layer (descriptors,
// threads, device folders, mappings). None of those may point into the
// engine heap.
//
// Constants never go into the section (their section would clash), and
// nothing in it may own a host resource: a descriptor, a thread, or C
// heap memory.
#define ENGINE_IMAGE_DATA __attribute__((section("qor_image")))

// The section's bounds in the running executable.
uint8_t* PlatformImageSectionStart();
size_t   PlatformImageSectionSize();

// The build identity of the running executable: its linker build id when
// it has one, else a digest of the executable file. Answers the number of
// bytes written to Out (at most OutSize), or 0 when neither can be had.
size_t PlatformBuildIdentity(uint8_t* Out, size_t OutSize);
