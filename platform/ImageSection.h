#pragma once
#include <cstddef>
#include <cstdint>

// Each facility keeps its imaged state in one block (a state struct),
// defined once with ENGINE_IMAGE_DATA.
//
// The engine's own static state that a memory image saves and restores as
// one block, with the engine heap, the volatile block and graphics memory.
// A global that belongs to the engine's state (object and name tables,
// pools, heap bookkeeping, class objects, what start-up builds in the
// heap) is defined with ENGINE_IMAGE_DATA; the linker gathers them into the
// section "qor_image", whose bounds the image code reads. Each subsystem
// keeps its imaged state together, one state block per subsystem or
// facility, tagged once.
//
// What never goes in: host resources (descriptors, mappings, C heap
// memory), threads and what talks to them, code pointers installed at
// start-up, the command line and its switches, the exit and power flags,
// the clock bases, the heap block's place and size, the volatile block's
// bookkeeping, the system language and the data device. None of those may
// point into the engine heap. Constants never go in either (their section
// would clash).
//
// scripts/check-image-globals.sh holds every writable global of the
// engine's libraries to this rule: it is in the section, or it is on
// tools/image-allowlist.txt with its reason.
#define ENGINE_IMAGE_DATA __attribute__((section("qor_image")))

// The section's bounds in the running executable.
uint8_t* PlatformImageSectionStart();
size_t PlatformImageSectionSize();

// The build identity of the running executable: its linker build id when
// it has one, else a digest of the executable file. Answers the number of
// bytes written to Out (at most OutSize), or 0 when neither can be had.
size_t PlatformBuildIdentity(uint8_t* Out, size_t OutSize);
