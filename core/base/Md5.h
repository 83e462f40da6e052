#pragma once
#include "core/base/Types.h"

// The MD5 message digest (RFC 1321).
struct FMD5Context
{
	DWORD State[4];  // A, B, C, D
	DWORD Count[2];  // bits processed, low word first
	BYTE Buffer[64]; // input not yet processed
};

void Md5Start(FMD5Context* Context);
void Md5Append(FMD5Context* Context, const BYTE* Input, INT Length);
// Pads, writes the 16-byte digest and clears the context.
void Md5Finish(BYTE* Digest, FMD5Context* Context);
