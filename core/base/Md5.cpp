/*
 * Computes a 128-bit digest over input that may arrive in pieces of differing length. A context
 * goes through Md5Start, then Md5Append calls, then one Md5Finish; between calls it holds the
 * chaining state, the bit count and up to 63 bytes waiting for a full block. Md5Append hands full
 * 64-byte blocks to Transform, and Md5Finish sends its padding and length through Md5Append as
 * well.
 */
#include "core/base/Md5.h"

#include <cstring>

namespace
{
	// N must lie between 1 and 31, because shifting a 32-bit value by 32 is undefined; the steps
	// below use 4 to 23.
	inline DWORD RotateLeft(DWORD X, DWORD N) { return (X << N) | (X >> (32 - N)); }
	inline DWORD F(DWORD X, DWORD Y, DWORD Z) { return (X & Y) | (~X & Z); }
	inline DWORD G(DWORD X, DWORD Y, DWORD Z) { return (X & Z) | (Y & ~Z); }
	inline DWORD H(DWORD X, DWORD Y, DWORD Z) { return X ^ Y ^ Z; }
	inline DWORD I(DWORD X, DWORD Y, DWORD Z) { return Y ^ (X | ~Z); }

	inline void FF(DWORD& A, DWORD B, DWORD C, DWORD D, DWORD X, DWORD S, DWORD AC) { A = RotateLeft(A + F(B, C, D) + X + AC, S) + B; }
	inline void GG(DWORD& A, DWORD B, DWORD C, DWORD D, DWORD X, DWORD S, DWORD AC) { A = RotateLeft(A + G(B, C, D) + X + AC, S) + B; }
	inline void HH(DWORD& A, DWORD B, DWORD C, DWORD D, DWORD X, DWORD S, DWORD AC) { A = RotateLeft(A + H(B, C, D) + X + AC, S) + B; }
	inline void II(DWORD& A, DWORD B, DWORD C, DWORD D, DWORD X, DWORD S, DWORD AC) { A = RotateLeft(A + I(B, C, D) + X + AC, S) + B; }

	void Transform(DWORD State[4], const BYTE Block[64])
	{
		DWORD X[16];
		// Words are put together low byte first by shifts, so neither the host's byte order nor
		// the alignment of Block matters: bytes 01 02 03 04 give 0x04030201.
		for (INT i = 0; i < 16; i++)
			X[i] = (DWORD)Block[4 * i] | ((DWORD)Block[4 * i + 1] << 8) | ((DWORD)Block[4 * i + 2] << 16) | ((DWORD)Block[4 * i + 3] << 24);
		DWORD A = State[0], B = State[1], C = State[2], D = State[3];

		// Each step overwrites its first argument and reads the result of the step before, so the
		// order is fixed. The registers turn by one place per step, and four steps renew all four.
		FF(A, B, C, D, X[0], 7, 0xd76aa478);
		FF(D, A, B, C, X[1], 12, 0xe8c7b756);
		FF(C, D, A, B, X[2], 17, 0x242070db);
		FF(B, C, D, A, X[3], 22, 0xc1bdceee);
		FF(A, B, C, D, X[4], 7, 0xf57c0faf);
		FF(D, A, B, C, X[5], 12, 0x4787c62a);
		FF(C, D, A, B, X[6], 17, 0xa8304613);
		FF(B, C, D, A, X[7], 22, 0xfd469501);
		FF(A, B, C, D, X[8], 7, 0x698098d8);
		FF(D, A, B, C, X[9], 12, 0x8b44f7af);
		FF(C, D, A, B, X[10], 17, 0xffff5bb1);
		FF(B, C, D, A, X[11], 22, 0x895cd7be);
		FF(A, B, C, D, X[12], 7, 0x6b901122);
		FF(D, A, B, C, X[13], 12, 0xfd987193);
		FF(C, D, A, B, X[14], 17, 0xa679438e);
		FF(B, C, D, A, X[15], 22, 0x49b40821);

		// Counting steps from 0, step i of this round takes word (1 + 5i) mod 16; the next two
		// rounds take (5 + 3i) mod 16 and 7i mod 16.
		GG(A, B, C, D, X[1], 5, 0xf61e2562);
		GG(D, A, B, C, X[6], 9, 0xc040b340);
		GG(C, D, A, B, X[11], 14, 0x265e5a51);
		GG(B, C, D, A, X[0], 20, 0xe9b6c7aa);
		GG(A, B, C, D, X[5], 5, 0xd62f105d);
		GG(D, A, B, C, X[10], 9, 0x02441453);
		GG(C, D, A, B, X[15], 14, 0xd8a1e681);
		GG(B, C, D, A, X[4], 20, 0xe7d3fbc8);
		GG(A, B, C, D, X[9], 5, 0x21e1cde6);
		GG(D, A, B, C, X[14], 9, 0xc33707d6);
		GG(C, D, A, B, X[3], 14, 0xf4d50d87);
		GG(B, C, D, A, X[8], 20, 0x455a14ed);
		GG(A, B, C, D, X[13], 5, 0xa9e3e905);
		GG(D, A, B, C, X[2], 9, 0xfcefa3f8);
		GG(C, D, A, B, X[7], 14, 0x676f02d9);
		GG(B, C, D, A, X[12], 20, 0x8d2a4c8a);

		HH(A, B, C, D, X[5], 4, 0xfffa3942);
		HH(D, A, B, C, X[8], 11, 0x8771f681);
		HH(C, D, A, B, X[11], 16, 0x6d9d6122);
		HH(B, C, D, A, X[14], 23, 0xfde5380c);
		HH(A, B, C, D, X[1], 4, 0xa4beea44);
		HH(D, A, B, C, X[4], 11, 0x4bdecfa9);
		HH(C, D, A, B, X[7], 16, 0xf6bb4b60);
		HH(B, C, D, A, X[10], 23, 0xbebfbc70);
		HH(A, B, C, D, X[13], 4, 0x289b7ec6);
		HH(D, A, B, C, X[0], 11, 0xeaa127fa);
		HH(C, D, A, B, X[3], 16, 0xd4ef3085);
		HH(B, C, D, A, X[6], 23, 0x04881d05);
		HH(A, B, C, D, X[9], 4, 0xd9d4d039);
		HH(D, A, B, C, X[12], 11, 0xe6db99e5);
		HH(C, D, A, B, X[15], 16, 0x1fa27cf8);
		HH(B, C, D, A, X[2], 23, 0xc4ac5665);

		II(A, B, C, D, X[0], 6, 0xf4292244);
		II(D, A, B, C, X[7], 10, 0x432aff97);
		II(C, D, A, B, X[14], 15, 0xab9423a7);
		II(B, C, D, A, X[5], 21, 0xfc93a039);
		II(A, B, C, D, X[12], 6, 0x655b59c3);
		II(D, A, B, C, X[3], 10, 0x8f0ccc92);
		II(C, D, A, B, X[10], 15, 0xffeff47d);
		II(B, C, D, A, X[1], 21, 0x85845dd1);
		II(A, B, C, D, X[8], 6, 0x6fa87e4f);
		II(D, A, B, C, X[15], 10, 0xfe2ce6e0);
		II(C, D, A, B, X[6], 15, 0xa3014314);
		II(B, C, D, A, X[13], 21, 0x4e0811a1);
		II(A, B, C, D, X[4], 6, 0xf7537e82);
		II(D, A, B, C, X[11], 10, 0xbd3af235);
		II(C, D, A, B, X[2], 15, 0x2ad7d2bb);
		II(B, C, D, A, X[9], 21, 0xeb86d391);

		State[0] += A;
		State[1] += B;
		State[2] += C;
		State[3] += D;
	}
}

void Md5Start(FMD5Context* Context)
{
	Context->State[0] = 0x67452301;
	Context->State[1] = 0xefcdab89;
	Context->State[2] = 0x98badcfe;
	Context->State[3] = 0x10325476;
	Context->Count[0] = Context->Count[1] = 0;
	memset(Context->Buffer, 0, sizeof(Context->Buffer));
}

void Md5Append(FMD5Context* Context, const BYTE* Input, INT Length)
{
	if (!Input || Length <= 0)
		return;
	DWORD Len = (DWORD)Length;
	// The count is in bits: 880 bits are 110 bytes, of which 46 wait in the buffer.
	DWORD Index = (Context->Count[0] >> 3) & 0x3F;
	DWORD OldLow = Context->Count[0];
	Context->Count[0] += Len << 3;
	// An unsigned sum below its old value has wrapped, which is the carry into the high word.
	if (Context->Count[0] < OldLow)
		Context->Count[1]++;
	// These are the bits that Len << 3 pushes out: a Len of 0x20000000 adds 0 to the low word and
	// 1 here.
	Context->Count[1] += Len >> 29;

	DWORD PartLen = 64 - Index;
	DWORD i = 0;
	if (Len >= PartLen)
	{
		memcpy(Context->Buffer + Index, Input, PartLen);
		Transform(Context->State, Context->Buffer);
		// With 10 bytes waiting and 100 new ones, 54 complete the buffer and the loop stops at
		// once, leaving 46 to store.
		for (i = PartLen; i + 63 < Len; i += 64)
			Transform(Context->State, Input + i);
		Index = 0;
	}
	memcpy(Context->Buffer + Index, Input + i, Len - i);
}

void Md5Finish(BYTE* Digest, FMD5Context* Context)
{
	BYTE Bits[8];
	// The length is saved before padding, since Md5Append counts the padding too.
	for (INT i = 0; i < 8; i++)
		Bits[i] = (BYTE)(Context->Count[i / 4] >> (8 * (i % 4)));
	static const BYTE Padding[64] = {0x80};
	DWORD Index = (Context->Count[0] >> 3) & 0x3F;
	// Pads up to 56 bytes past a block boundary, leaving 8 for the length. An Index of 3 needs 53
	// bytes; 56 needs 64, the most Padding must supply.
	DWORD PadLen = Index < 56 ? 56 - Index : 120 - Index;
	Md5Append(Context, Padding, (INT)PadLen);
	Md5Append(Context, Bits, 8);
	for (INT i = 0; i < 16; i++)
		Digest[i] = (BYTE)(Context->State[i / 4] >> (8 * (i % 4)));
	memset(Context, 0, sizeof(*Context));
}
