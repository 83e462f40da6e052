/*
 * Pins the command numbers, their names and the packing of list words against literals written out
 * by hand. A list word is 32 bits: the command in the top 8, its argument in the low 24. Floats
 * and addresses do not fit in 24 bits, so the last tests check what is dropped from each and how
 * it is put together again. The functions under test are used as plain conversions, so the tests
 * need no setup and no order.
 */
#include "platform/graphics/GeCommands.h"

#include <gtest/gtest.h>
#include <cstring>
#include <set>

// The command numbers the engine's recorded lists and raw words rely on.
// Lists are stored in files, so none of these may ever move.
TEST(GeCommands, NumbersTheEngineWritesAreTheConsoles)
{
	// The numbers are literals on purpose: taken from the constants, they would move along with
	// them. The table is a selection, not the full set: 0x07 has no row, though the next test
	// expects a name for it. Runs of numbers are often held by their ends, such as LT0 at 0x5F and
	// LT3 at 0x62.
	struct
	{
		uint32_t Command, Number;
		const char* Name;
	} Cases[] = {
		{GE_CMD_NOP, 0x00, "NOP"},
		{GE_CMD_VADDR, 0x01, "VADDR"},
		{GE_CMD_IADDR, 0x02, "IADDR"},
		{GE_CMD_PRIM, 0x04, "PRIM"},
		{GE_CMD_BEZIER, 0x05, "BEZIER"},
		{GE_CMD_SPLINE, 0x06, "SPLINE"},
		{GE_CMD_JUMP, 0x08, "JUMP"},
		{GE_CMD_CALL, 0x0A, "CALL"},
		{GE_CMD_RET, 0x0B, "RET"},
		{GE_CMD_END, 0x0C, "END"},
		{GE_CMD_SIGNAL, 0x0E, "SIGNAL"},
		{GE_CMD_FINISH, 0x0F, "FINISH"},
		{GE_CMD_BASE, 0x10, "BASE"},
		{GE_CMD_VTYPE, 0x12, "VTYPE"},
		{GE_CMD_LTE, 0x17, "LTE"},
		{GE_CMD_CLE, 0x1C, "CLE"},
		{GE_CMD_BCE, 0x1D, "BCE"},
		{GE_CMD_TME, 0x1E, "TME"},
		{GE_CMD_FGE, 0x1F, "FGE"},
		{GE_CMD_DTE, 0x20, "DTE"},
		{GE_CMD_ABE, 0x21, "ABE"},
		{GE_CMD_ATE, 0x22, "ATE"},
		{GE_CMD_ZTE, 0x23, "ZTE"},
		{GE_CMD_LOE, 0x28, "LOE"},
		{GE_CMD_BOFS, 0x2A, "BOFS"},
		{GE_CMD_BONE, 0x2B, "BONE"},
		{GE_CMD_PSUB, 0x36, "PSUB"},
		{GE_CMD_WMS, 0x3A, "WMS"},
		{GE_CMD_WORLD, 0x3B, "WORLD"},
		{GE_CMD_VMS, 0x3C, "VMS"},
		{GE_CMD_VIEW, 0x3D, "VIEW"},
		{GE_CMD_PMS, 0x3E, "PMS"},
		{GE_CMD_PROJ, 0x3F, "PROJ"},
		{GE_CMD_TMS, 0x40, "TMS"},
		{GE_CMD_TMATRIX, 0x41, "TMATRIX"},
		{GE_CMD_XSCALE, 0x42, "XSCALE"},
		{GE_CMD_ZPOS, 0x47, "ZPOS"},
		{GE_CMD_USCALE, 0x48, "USCALE"},
		{GE_CMD_VSCALE, 0x49, "VSCALE"},
		{GE_CMD_UOFFSET, 0x4A, "UOFFSET"},
		{GE_CMD_VOFFSET, 0x4B, "VOFFSET"},
		{GE_CMD_OFFSETX, 0x4C, "OFFSETX"},
		{GE_CMD_OFFSETY, 0x4D, "OFFSETY"},
		{GE_CMD_SHADE, 0x50, "SHADE"},
		{GE_CMD_CMAT, 0x53, "CMAT"},
		{GE_CMD_AMC, 0x55, "AMC"},
		{GE_CMD_DMC, 0x56, "DMC"},
		{GE_CMD_AMA, 0x58, "AMA"},
		{GE_CMD_ALC, 0x5C, "ALC"},
		{GE_CMD_ALA, 0x5D, "ALA"},
		{GE_CMD_LT0, 0x5F, "LT0"},
		{GE_CMD_LT3, 0x62, "LT3"},
		{GE_CMD_LX0, 0x63, "LX0"},
		{GE_CMD_LZ3, 0x6E, "LZ3"},
		{GE_CMD_LDX0, 0x6F, "LDX0"},
		{GE_CMD_LDZ3, 0x7A, "LDZ3"},
		{GE_CMD_LKA0, 0x7B, "LKA0"},
		{GE_CMD_LKC3, 0x86, "LKC3"},
		{GE_CMD_LKS0, 0x87, "LKS0"},
		{GE_CMD_LKO0, 0x8B, "LKO0"},
		{GE_CMD_LAC0, 0x8F, "LAC0"},
		{GE_CMD_LDC0, 0x90, "LDC0"},
		{GE_CMD_LSC0, 0x91, "LSC0"},
		{GE_CMD_LSC3, 0x9A, "LSC3"},
		{GE_CMD_FFACE, 0x9B, "FFACE"},
		{GE_CMD_FBP, 0x9C, "FBP"},
		{GE_CMD_FBW, 0x9D, "FBW"},
		{GE_CMD_ZBP, 0x9E, "ZBP"},
		{GE_CMD_ZBW, 0x9F, "ZBW"},
		{GE_CMD_TBP0, 0xA0, "TBP0"},
		{GE_CMD_TBW0, 0xA8, "TBW0"},
		{GE_CMD_CBP, 0xB0, "CBP"},
		{GE_CMD_CBPH, 0xB1, "CBPH"},
		{GE_CMD_TSIZE0, 0xB8, "TSIZE0"},
		{GE_CMD_TMAP, 0xC0, "TMAP"},
		{GE_CMD_TMODE, 0xC2, "TMODE"},
		{GE_CMD_TPSM, 0xC3, "TPSM"},
		{GE_CMD_CLOAD, 0xC4, "CLOAD"},
		{GE_CMD_CMODE, 0xC5, "CMODE"},
		{GE_CMD_TFLT, 0xC6, "TFLT"},
		{GE_CMD_TWRAP, 0xC7, "TWRAP"},
		{GE_CMD_TLEVEL, 0xC8, "TLEVEL"},
		{GE_CMD_TFUNC, 0xC9, "TFUNC"},
		{GE_CMD_TFLUSH, 0xCB, "TFLUSH"},
		{GE_CMD_FOG1, 0xCD, "FOG1"},
		{GE_CMD_FOG2, 0xCE, "FOG2"},
		{GE_CMD_FC, 0xCF, "FC"},
		{GE_CMD_TSLOPE, 0xD0, "TSLOPE"},
		{GE_CMD_PSM, 0xD2, "PSM"},
		{GE_CMD_CLEAR, 0xD3, "CLEAR"},
		{GE_CMD_SCISSOR1, 0xD4, "SCISSOR1"},
		{GE_CMD_SCISSOR2, 0xD5, "SCISSOR2"},
		{GE_CMD_MINZ, 0xD6, "MINZ"},
		{GE_CMD_MAXZ, 0xD7, "MAXZ"},
		{GE_CMD_ATST, 0xDB, "ATST"},
		{GE_CMD_ZTST, 0xDE, "ZTST"},
		{GE_CMD_ALPHA, 0xDF, "ALPHA"},
		{GE_CMD_SFIX, 0xE0, "SFIX"},
		{GE_CMD_DFIX, 0xE1, "DFIX"},
		{GE_CMD_DTH0, 0xE2, "DTH0"},
		{GE_CMD_DTH3, 0xE5, "DTH3"},
		{GE_CMD_ZMSK, 0xE7, "ZMSK"},
		{GE_CMD_PMSKC, 0xE8, "PMSKC"},
		{GE_CMD_PMSKA, 0xE9, "PMSKA"},
	};
	for (const auto& C : Cases)
	{
		EXPECT_EQ(C.Command, C.Number) << C.Name;
		// The name is looked up by the literal, so the name table is checked apart from the
		// constants. A missing name ends the test here, while a wrong number or name is reported
		// and the next row still runs.
		ASSERT_NE(GeCommandName(C.Number), nullptr) << C.Name;
		EXPECT_STREQ(GeCommandName(C.Number), C.Name);
	}
}

// Every number from 0x00 to 0xFF is either a named command or one of the
// gaps the engine leaves undefined; names are unique.
TEST(GeCommands, NameTableCoversExactlyTheDefinedNumbers)
{
	// These are 23 numbers, which leaves 233 that must have a name. A command added in a gap has
	// to be taken out of this set.
	const std::set<uint32_t> Undefined = {0x03, 0x0D, 0x11, 0x29, 0x34, 0x35, 0x39, 0x4E, 0x4F, 0x52, 0x59, 0x5A,
		0xB6, 0xB7, 0xD1, 0xED, 0xEF, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};
	// Strings rather than pointers, so that two entries with the same text collide even when they
	// are stored apart.
	std::set<std::string> Names;
	for (uint32_t N = 0; N < 256; N++)
	{
		const char* Name = GeCommandName(N);
		if (Undefined.count(N))
		{
			EXPECT_EQ(Name, nullptr) << N;
			continue;
		}
		// Must stop the test on null, since the insert below builds a string from the pointer.
		ASSERT_NE(Name, nullptr) << N;
		EXPECT_TRUE(Names.insert(Name).second) << Name;
	}
	// A lookup that kept only the low 8 bits would answer 256 with the name of 0x00, and one that
	// compared as signed would take 0xFFFFFFFF for -1 and read before the table.
	EXPECT_EQ(GeCommandName(256), nullptr);
	EXPECT_EQ(GeCommandName(0xFFFFFFFF), nullptr);
}

// Raw words the engine writes straight into its lists, built with the
// table's numbers and split back.
TEST(GeCommands, RawWordsTheEngineWrites)
{
	// Worked through for WORLD with 1.0f: the float's bits are 0x3F800000, the top 24 of them
	// 0x3F8000, and with 0x3B in front the word is 0x3B3F8000. An address loses its top byte in
	// CALL, so 0x08912340 becomes 0x0A912340, and BASE carries the lost 8 as 0x080000. In the JUMP
	// row the word equals the address only because JUMP itself is 0x08.
	struct
	{
		uint32_t Built, Expected;
	} Cases[] = {
		{GeWord(GE_CMD_RET, 0), 0x0B000000},
		{GeWord(GE_CMD_FFACE, 0), 0x9B000000},
		{GeWord(GE_CMD_FFACE, 1), 0x9B000001},
		{GeWord(GE_CMD_WMS, 0), 0x3A000000},
		{GeWord(GE_CMD_VMS, 0), 0x3C000000},
		{GeWord(GE_CMD_PMS, 0), 0x3E000000},
		{GeWord(GE_CMD_TMS, 0), 0x40000000},
		{GeWord(GE_CMD_WORLD, GeFloat24(1.0f)), 0x3B3F8000},
		{GeWord(GE_CMD_PROJ, GeFloat24(-1.0f)), 0x3FBF8000},
		{GeWord(GE_CMD_BOFS, 3 * 12), 0x2A000024},
		{GeWord(GE_CMD_FC, 0x123456), 0xCF123456},
		{GeWord(GE_CMD_FOG1, GeFloat24(2.0f)), 0xCD400000},
		{GeWord(GE_CMD_FOG2, GeFloat24(0.5f)), 0xCE3F0000},
		// Relocated calls, geometry and textures.
		{GeWord(GE_CMD_BASE, GeBaseArgument(0x08912340)), 0x10080000},
		{GeWord(GE_CMD_CALL, 0x08912340), 0x0A912340},
		{GeWord(GE_CMD_JUMP, 0x08912340), 0x08912340},
		{GeWord(GE_CMD_IADDR, 0), 0x02000000},
		{GeWord(GE_CMD_VADDR, 0x48912340), 0x01912340},
		{GeWord(GE_CMD_BASE, GeBaseArgument(0x48912340)), 0x10080000},
		{GeWord(GE_CMD_VTYPE, 0x800102), 0x12800102},
		{GeWord(GE_CMD_PRIM, (6 << 16) | 2), 0x04060002},
		{GeWord(GE_CMD_TSIZE0, (8 << 8) | 7), 0xB8000807},
		{GeWord(GE_CMD_TFLUSH, 0), 0xCB000000},
		{GeWord(GE_CMD_CLOAD, 32), 0xC4000020},
		{GeWord(GE_CMD_UOFFSET, GeFloat24(-32.0f)), 0x4AC20000},
		{GeWord(GE_CMD_VOFFSET, GeFloat24(-32.0f)), 0x4BC20000},
		{GeWord(GE_CMD_USCALE, GeFloat24(64.0f)), 0x48428000},
		{GeWord(GE_CMD_VSCALE, GeFloat24(64.0f)), 0x49428000},
		// The placeholder texture and palette slots.
		{GeWord(GE_CMD_TBP0, 0x09EB8100), 0xA0EB8100},
		{GeWord(GE_CMD_TBW0, (0x09 << 16) | 0), 0xA8090000},
		{GeWord(GE_CMD_CBP, 0x09EB8100), 0xB0EB8100},
		{GeWord(GE_CMD_CBPH, 0x09 << 16), 0xB1090000},
	};
	for (const auto& C : Cases)
	{
		EXPECT_EQ(C.Built, C.Expected) << std::hex << C.Expected;
		// Splits the literal, not the built word, so the two halves are tested even in a row where
		// the building failed.
		EXPECT_EQ(GeWord(GeWordCommand(C.Expected), GeWordArgument(C.Expected)), C.Expected);
	}
	// An argument wider than 24 bits never spills into the command.
	EXPECT_EQ(GeWord(GE_CMD_NOP, 0xFFFFFFFF), 0x00FFFFFFu);
}

TEST(GeCommands, Float24AndSplitAddresses)
{
	// Values that fit 15 mantissa bits come back exact; the rest lose
	// only the dropped low bits (truncated toward zero).
	for (float V : {0.0f, 1.0f, -1.0f, 0.5f, 2048.0f, -32.0f, 65535.0f, 1.0e-3f})
	{
		float Back = GeFloatFromArgument(GeFloat24(V));
		// Compared as bits, because a float comparison would let 0.0f and -0.0f pass as equal.
		uint32_t Bits, BackBits;
		memcpy(&Bits, &V, 4);
		memcpy(&BackBits, &Back, 4);
		// The low 8 bits are lost: 1.0e-3f is 0x3A83126F and comes back as 0x3A831200. 65535.0f is
		// 0x477FFF00, which uses all 15 kept mantissa bits and survives whole.
		EXPECT_EQ(BackBits, Bits & 0xFFFFFF00u) << V;
	}
	// A whole list word may be passed in: the command byte above the argument is ignored.
	EXPECT_EQ(GeFloatFromArgument(GeFloat24(1.0f) | 0xFF000000u), 1.0f);

	// BASE takes address bits 24..27 only: the uncached alias folds onto the
	// cached address.
	EXPECT_EQ(GeAddressFromBase(GeBaseArgument(0x08FEDCBA), 0xFEDCBA), 0x08FEDCBAu);
	// Of the top byte 0x44 only the low half, 4, gets into the argument, so the address returns as
	// 0x04123456.
	EXPECT_EQ(GeAddressFromBase(GeBaseArgument(0x44123456), 0x123456), 0x04123456u);
	// Decoding masks both inputs: the base gives only its bits 16 to 19, here 0x0F000000, and the
	// offset only its low 24 bits.
	EXPECT_EQ(GeAddressFromBase(0xFF0000, 0xFFFFFFFF), 0x0FFFFFFFu);
}
