#pragma once
// Hand-built lists drawn by the engine's own rasteriser into a small
// target in graphics memory, and the pixels read back.
#include "platform/graphics/GePixels.h"
#include "tests/platform/graphics/GeListFixture.h"

// Through-mode vertex: colour 8888, float x, y, z (16 bytes).
struct FGePixelVertex
{
	uint32_t Abgr;
	float X, Y, Z;
};

class GePixelTest : public GeListTest
{
protected:
	static constexpr uint32_t THROUGH_VERTEX_TYPE = 0x800000 | (3 << 7) | (7 << 2);
	// The colour target at 0x100000 and the depth buffer at 0x140000.
	static constexpr uint32_t TARGET = 0x100000;
	static constexpr uint32_t DEPTH = 0x140000;
	uint32_t Format = GE_PSM_8888;
	uint32_t Stride = 64;

	void SetUp() override
	{
		GeListTest::SetUp();
		SetGeRasteriser(nullptr);
		memset(PlatformPtr(EDRAM_BASE + TARGET), 0, 0x40000);
		memset(PlatformPtr(EDRAM_BASE + DEPTH), 0, 0x20000);
		Target(GE_PSM_8888, TARGET, 64);
		Scissor(0, 0, 63, 63);
		Cmd(GE_CMD_ZBP, DEPTH);
		Cmd(GE_CMD_ZBW, 64);
	}

	void Target(uint32_t Psm, uint32_t Offset, uint32_t Width)
	{
		Format = Psm;
		Stride = Width;
		Cmd(GE_CMD_PSM, Psm);
		Cmd(GE_CMD_FBP, Offset);
		Cmd(GE_CMD_FBW, Width);
	}
	void Scissor(int X0, int Y0, int X1, int Y1)
	{
		Cmd(GE_CMD_SCISSOR1, (uint32_t)(Y0 << 10 | X0));
		Cmd(GE_CMD_SCISSOR2, (uint32_t)(Y1 << 10 | X1));
	}
	void On(uint32_t Command) { Cmd(Command, 1); }
	void Draw(uint32_t Primitive, const std::vector<FGePixelVertex>& V)
	{
		Cmd(GE_CMD_VTYPE, THROUGH_VERTEX_TYPE);
		Pointer(GE_CMD_VADDR, Data(V.data(), V.size() * sizeof(FGePixelVertex)));
		Cmd(GE_CMD_PRIM, (Primitive << 16) | (uint32_t)V.size());
	}
	void Sprite(float X0, float Y0, float X1, float Y1, uint32_t Abgr, float Z = 0.f)
	{
		Draw(GE_PRIM_SPRITES, {{Abgr, X0, Y0, Z}, {Abgr, X1, Y1, Z}});
	}
	// The raw pixel at (X, Y) of the target last set, at TARGET.
	uint32_t Raw(int X, int Y, uint32_t Offset = TARGET) const
	{
		const uint8_t* P = (const uint8_t*)PlatformPtr(EDRAM_BASE + Offset) + ((size_t)Y * Stride + X) * GePixelBytes(Format);
		if (GePixelBytes(Format) == 4)
			return (uint32_t)P[0] | (uint32_t)P[1] << 8 | (uint32_t)P[2] << 16 | (uint32_t)P[3] << 24;
		return (uint32_t)P[0] | (uint32_t)P[1] << 8;
	}
	void Poke(int X, int Y, uint32_t Value)
	{
		uint8_t* P = (uint8_t*)PlatformPtr(EDRAM_BASE + TARGET) + ((size_t)Y * Stride + X) * GePixelBytes(Format);
		memcpy(P, &Value, GePixelBytes(Format));
	}
	uint16_t DepthAt(int X, int Y) const
	{
		uint16_t V;
		memcpy(&V, (const uint8_t*)PlatformPtr(EDRAM_BASE + DEPTH) + ((size_t)Y * 64 + X) * 2, 2);
		return V;
	}
	void PokeDepth(int X, int Y, uint16_t V) { memcpy((uint8_t*)PlatformPtr(EDRAM_BASE + DEPTH) + ((size_t)Y * 64 + X) * 2, &V, 2); }
};
