#pragma once
// Hand-built display lists in graphics memory, run on a fresh executor
// whose primitives a recording rasteriser keeps.
#include "platform/MemoryMap.h"
#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GeExecutor.h"
#include "platform/graphics/GeRasteriser.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

enum EGeRecordedKind
{
	GE_REC_POINT,
	GE_REC_LINE,
	GE_REC_TRIANGLE,
	GE_REC_SPRITE,
};

struct FGeRecordedPrim
{
	EGeRecordedKind Kind;
	FGeScreenVertex V[3];
};

class FGeRecorder : public FGeRasteriser
{
public:
	std::vector<FGeRecordedPrim> Prims;

	void DrawPoint(const FGeState&, const FGeScreenVertex& A) override { Prims.push_back({GE_REC_POINT, {A, A, A}}); }
	void DrawLine(const FGeState&, const FGeScreenVertex& A, const FGeScreenVertex& B) override { Prims.push_back({GE_REC_LINE, {A, B, B}}); }
	void DrawTriangle(const FGeState&, const FGeScreenVertex& A, const FGeScreenVertex& B, const FGeScreenVertex& C) override { Prims.push_back({GE_REC_TRIANGLE, {A, B, C}}); }
	void DrawSprite(const FGeState&, const FGeScreenVertex& A, const FGeScreenVertex& B) override { Prims.push_back({GE_REC_SPRITE, {A, B, B}}); }
};

class GeListTest : public testing::Test
{
protected:
	// Lists and their data lie in graphics memory above the frame buffers.
	static constexpr uint32_t LIST_AT = EDRAM_BASE + 0x180000;
	static constexpr uint32_t DATA_AT = EDRAM_BASE + 0x1C0000;

	FGeExecutor E;
	FGeRecorder Rec;
	std::vector<uint32_t> Words;
	uint32_t DataEnd = DATA_AT;

	void SetUp() override
	{
		PlatformMapMemory();
		PlatformGeResetExecutor(&E);
		SetGeRasteriser(&Rec);
	}
	void TearDown() override { SetGeRasteriser(nullptr); }

	void Cmd(uint32_t Command, uint32_t Argument) { Words.push_back(GeWord(Command, Argument)); }
	void Float(uint32_t Command, float Value) { Cmd(Command, GeFloat24(Value)); }
	// BASE, then the pointer command.
	void Pointer(uint32_t Command, uint32_t Address)
	{
		Cmd(GE_CMD_BASE, GeBaseArgument(Address));
		Cmd(Command, Address & 0xFFFFFF);
	}
	// Copies bytes into the data area (4-byte aligned) and answers where.
	uint32_t Data(const void* Bytes, size_t Size)
	{
		const uint32_t At = DataEnd;
		memcpy(PlatformPtr(At), Bytes, Size);
		DataEnd = (uint32_t)(At + Size + 3) & ~3u;
		return At;
	}
	// Viewport 480 x 272 (or twice the half sizes given) about 2048 with
	// the screen offset that puts its corner at pixel (0, 0); depth
	// z * 16384 + 32768.
	void Viewport(int HalfWidth = 240, int HalfHeight = 136)
	{
		Float(GE_CMD_XSCALE, (float)HalfWidth);
		Float(GE_CMD_YSCALE, -(float)HalfHeight);
		Float(GE_CMD_ZSCALE, 16384.f);
		Float(GE_CMD_XPOS, 2048.f);
		Float(GE_CMD_YPOS, 2048.f);
		Float(GE_CMD_ZPOS, 32768.f);
		Cmd(GE_CMD_OFFSETX, (uint32_t)(2048 - HalfWidth) << 4);
		Cmd(GE_CMD_OFFSETY, (uint32_t)(2048 - HalfHeight) << 4);
	}
	void Matrix(uint32_t Select, uint32_t Data, uint32_t Start, const float* M, int Count)
	{
		Cmd(Select, Start);
		for (int i = 0; i < Count; i++)
			Float(Data, M[i]);
	}
	// Closes the list (FINISH, END), copies it to LIST_AT and runs it.
	EGeRunStatus Run()
	{
		Cmd(GE_CMD_FINISH, 0);
		Cmd(GE_CMD_END, 0);
		memcpy(PlatformPtr(LIST_AT), Words.data(), Words.size() * 4);
		return PlatformGeExecute(&E, LIST_AT, 0);
	}
};
