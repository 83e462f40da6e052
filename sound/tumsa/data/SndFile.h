#pragma once
#include "core/base/Types.h"

// The sound engine's file layer over the data devices.
//
// Only the read stands here so far, answering 0: the file layer itself
// (opening, seeking, the streaming files) is still to be built, and no
// descriptor exists before it.

// Reads up to Size bytes into Buffer; the number of bytes read, 0 for the
// descriptor -1.
INT SndFileRead(INT Descriptor, INT Size, void* Buffer);
