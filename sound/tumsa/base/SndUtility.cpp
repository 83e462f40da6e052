/*
 * Holds independent helpers that mostly share no state. The resource checks read words at fixed
 * byte offsets of a raw description and report what they refuse. The checksum class fills its
 * table once in the constructor and then only reads it, and the slope lookup searches a constant
 * table sorted by rising slope.
 */
#include "sound/tumsa/base/SndUtility.h"
#include "core/base/CoreHost.h"
#include "core/base/Random.h"
#include "sound/tumsa/base/SndError.h"

#include <cmath>
#include <cstring>

namespace
{
	// {turn fraction, slope} for each whole degree 0 to 90: k / 360 to four
	// places and the single-precision tangent of k degrees (for 90, the
	// float tangent of a right angle).
	struct FSlopeEntry
	{
		FLOAT Turn;
		FLOAT Slope;
	};
	constexpr FSlopeEntry SlopeTable[91] = {
		{0.0000f, 0.0f},
		{0.0028f, 0.0174550656f},
		{0.0056f, 0.0349207707f},
		{0.0083f, 0.0524077788f},
		{0.0111f, 0.0699268132f},
		{0.0139f, 0.0874886662f},
		{0.0167f, 0.105104238f},
		{0.0194f, 0.122784562f},
		{0.0222f, 0.140540838f},
		{0.0250f, 0.158384442f},
		{0.0278f, 0.176326975f},
		{0.0306f, 0.194380313f},
		{0.0333f, 0.212556556f},
		{0.0361f, 0.230868191f},
		{0.0389f, 0.249328002f},
		{0.0417f, 0.267949194f},
		{0.0444f, 0.286745399f},
		{0.0472f, 0.305730671f},
		{0.0500f, 0.324919701f},
		{0.0528f, 0.344327599f},
		{0.0556f, 0.36397022f},
		{0.0583f, 0.383864045f},
		{0.0611f, 0.40402624f},
		{0.0639f, 0.424474806f},
		{0.0667f, 0.445228696f},
		{0.0694f, 0.46630767f},
		{0.0722f, 0.487732589f},
		{0.0750f, 0.509525478f},
		{0.0778f, 0.531709433f},
		{0.0806f, 0.55430907f},
		{0.0833f, 0.577350259f},
		{0.0861f, 0.600860596f},
		{0.0889f, 0.624869347f},
		{0.0917f, 0.649407566f},
		{0.0944f, 0.674508512f},
		{0.0972f, 0.700207531f},
		{0.1000f, 0.726542532f},
		{0.1028f, 0.753554046f},
		{0.1056f, 0.781285644f},
		{0.1083f, 0.809784055f},
		{0.1111f, 0.839099646f},
		{0.1139f, 0.869286716f},
		{0.1167f, 0.900404036f},
		{0.1194f, 0.932515085f},
		{0.1222f, 0.965688765f},
		{0.1250f, 1.0f},
		{0.1278f, 1.03553033f},
		{0.1306f, 1.07236874f},
		{0.1333f, 1.11061251f},
		{0.1361f, 1.15036845f},
		{0.1389f, 1.19175363f},
		{0.1417f, 1.23489714f},
		{0.1444f, 1.27994168f},
		{0.1472f, 1.32704484f},
		{0.1500f, 1.37638187f},
		{0.1528f, 1.42814803f},
		{0.1556f, 1.48256099f},
		{0.1583f, 1.53986502f},
		{0.1611f, 1.60033453f},
		{0.1639f, 1.66427946f},
		{0.1667f, 1.73205078f},
		{0.1694f, 1.8040477f},
		{0.1722f, 1.88072646f},
		{0.1750f, 1.96261048f},
		{0.1778f, 2.05030394f},
		{0.1806f, 2.14450693f},
		{0.1833f, 2.24603677f},
		{0.1861f, 2.35585237f},
		{0.1889f, 2.47508693f},
		{0.1917f, 2.60508895f},
		{0.1944f, 2.74747753f},
		{0.1972f, 2.90421081f},
		{0.2000f, 3.07768345f},
		{0.2028f, 3.27085257f},
		{0.2056f, 3.48741436f},
		{0.2083f, 3.7320509f},
		{0.2111f, 4.01078081f},
		{0.2139f, 4.33147573f},
		{0.2167f, 4.7046299f},
		{0.2194f, 5.14455414f},
		{0.2222f, 5.67128181f},
		{0.2250f, 6.3137517f},
		{0.2278f, 7.1153698f},
		{0.2306f, 8.14434624f},
		{0.2333f, 9.51436424f},
		{0.2361f, 11.4300528f},
		{0.2389f, 14.3006659f},
		{0.2417f, 19.0811367f},
		{0.2444f, 28.6362534f},
		{0.2472f, 57.2899628f},
		{0.2500f, 6.18977e14f},
	};

	DWORD ReadWord(const void* Base, size_t Offset)
	{
		// Copying the bytes lets Base + Offset have any alignment.
		DWORD Word;
		memcpy(&Word, (const BYTE*)Base + Offset, 4);
		return Word;
	}

	const char* const NotStreamable = "\nResource must not be streamed!\n";

	// Mirrors the lowest Bits bits: bit i moves to Bits - 1 - i, so 0x01 over 8 bits becomes 0x80.
	DWORD Reflect(DWORD Value, int Bits)
	{
		DWORD Out = 0;
		for (int i = 0; i < Bits; i++)
			if (Value & (1u << i))
				Out |= 1u << (Bits - 1 - i);
		return Out;
	}
}

void SeedRandom()
{
	// The INT argument selects another overload, so this is not a call to itself.
	SeedRandom((INT)CoreHost->CalendarSeed());
}

SndFixed RandomFixed(SndFixed Max)
{
	const SndFixed Fraction = SND_fn_xDivFloat(CRandom(), 2147483647);
	return SND_fn_xMulFast(Fraction, Max);
}

INT GetResourceSubBlock(const void* Description)
{
	if (!Description)
	{
		SndBreak(SND_ERR_INVALID_TYPE, "");
		return -2;
	}
	const DWORD Kind = ReadWord(Description, 4);
	if (Kind == 1)
	{
		// For kind 1 a nonzero word at 36 marks a streamed sample, which is refused before the
		// word at 44 picks the sub-block.
		if (ReadWord(Description, 36) != 0)
		{
			SndBreak(SND_ERR_INVALID_TYPE, NotStreamable);
			return -2;
		}
		return ReadWord(Description, 44) != 0 ? 1 : 0;
	}
	if (Kind == 6)
	{
		// The word at 44 has another part for kind 6: it must be zero here, while for kind 1 it
		// chooses between 0 and 1.
		if (ReadWord(Description, 44) == 0)
			return 1;
		SndBreak(SND_ERR_INVALID_TYPE, NotStreamable);
		return -2;
	}
	SndBreak(SND_ERR_INVALID_TYPE, "");
	return -2;
}

INT IsTransferSubBlock(INT SubBlock)
{
	if (SubBlock == 2)
		return 1;
	if (SubBlock == 0 || SubBlock == 1)
		return 0;
	// A -2 passed on from GetResourceSubBlock ends here too. The answer equals that for 0 and 1,
	// so just the report tells them apart.
	SndBreak(SND_ERR_INVALID_STATE, "ERROR: Invalid SubBlock Id.");
	return 0;
}

CEventNameChecksum::CEventNameChecksum()
{
	// Each entry: the bit-reversed byte in the top byte, shifted left eight
	// times with the polynomial, then reversed again.
	for (DWORD i = 0; i < 256; i++)
	{
		// Entry 1, for example, starts as 0x80000000, becomes 0x04C11DB7 after the first step and
		// ends as 0x77073096.
		DWORD Crc = Reflect(i, 8) << 24;
		for (int Bit = 0; Bit < 8; Bit++)
			Crc = (Crc & 0x80000000u) ? (Crc << 1) ^ 0x04C11DB7u : Crc << 1;
		Table[i] = Reflect(Crc, 32);
	}
}

DWORD CEventNameChecksum::Checksum(const char* Text) const
{
	// Starting from all ones and inverting at the end makes the checksum of an empty or null text
	// 0. Reading the text as BYTE keeps characters above 127 from being sign-extended.
	DWORD Crc = 0xFFFFFFFFu;
	for (const BYTE* P = (const BYTE*)(Text ? Text : ""); *P; P++)
		Crc = Table[(Crc ^ *P) & 0xFF] ^ (Crc >> 8);
	return ~Crc;
}

FLOAT SlopeToTurn(FLOAT V)
{
	const FLOAT A = std::fabs(V);
	INT Index;
	if (!(A > SlopeTable[0].Slope))
		Index = 0; // NaN reads entry 0 too
	else if (A >= SlopeTable[90].Slope)
		Index = 90;
	else
	{
		// Lo stays at an entry below A and Hi at one not below it; the search ends when Mid
		// repeats. An exact match goes to Hi, so a slope of 1.0, which is entry 45, gives index 44
		// and a turn of 0.1222.
		INT Lo = 0, Hi = 90, Previous = 0, Mid;
		for (;;)
		{
			Mid = (Lo + Hi) / 2;
			if (SlopeTable[Mid].Slope < A)
				Lo = Mid;
			else
				Hi = Mid;
			if (Mid == Previous)
				break;
			Previous = Mid;
		}
		// Slopes between entries 0 and 1 are raised to entry 1: 0.01 gives 0.0028, so a nonzero
		// slope never gives a turn of 0.
		Index = Mid == 0 ? 1 : Mid;
	}
	return V < 0.f ? -SlopeTable[Index].Turn : SlopeTable[Index].Turn;
}
