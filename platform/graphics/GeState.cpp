/*
 * Sets a register state to its starting values and turns the raw arguments kept in it into floats,
 * colours, texture sizes and addresses. The readers change nothing, so they give whatever the last
 * command or reset left.
 */
#include "platform/graphics/GeState.h"
#include "platform/graphics/GeMemory.h"

#include "platform/graphics/GeCommands.h"

#include <atomic>
#include <cstring>

namespace
{
	void SetIdentity4x3(float* M)
	{
		memset(M, 0, 12 * sizeof(float));
		M[0] = M[4] = M[8] = 1.f;
	}
} // namespace

void PlatformGeResetState(FGeState* State)
{
	// Every reset starts revisions of its own.
	static std::atomic<uint64_t> Resets{0};
	memset(State, 0, sizeof(*State));
	// The reset count fills the upper half: the first reset gives 1 << 32, the second 2 << 32,
	// which leaves the lower half for changes between resets.
	State->Revision = (Resets.fetch_add(1) + 1) << 32;
	SetIdentity4x3(State->World);
	SetIdentity4x3(State->View);
	SetIdentity4x3(State->TexMatrix);
	for (int i = 0; i < 8; i++)
		SetIdentity4x3(State->Bones + i * 12);
	State->Proj[0] = State->Proj[5] = State->Proj[10] = State->Proj[15] = 1.f;
	State->MorphWeights[0] = 1.f;
	// The memset left these registers at 0, which would read back as a weight or scale of 0.
	State->Regs[GE_CMD_MW0] = GeFloat24(1.f);
	State->Regs[GE_CMD_USCALE] = GeFloat24(1.f);
	State->Regs[GE_CMD_VSCALE] = GeFloat24(1.f);
}

float PlatformGeRegFloat(const FGeState& State, uint32_t Command)
{
	return GeFloatFromArgument(State.Regs[Command & 0xFF]);
}

void PlatformGeRegColour(const FGeState& State, uint32_t Command, float* Rgb)
{
	const uint32_t V = State.Regs[Command & 0xFF];
	Rgb[0] = (float)(V & 0xFF) / 255.f;
	Rgb[1] = (float)((V >> 8) & 0xFF) / 255.f;
	Rgb[2] = (float)((V >> 16) & 0xFF) / 255.f;
}

uint32_t PlatformGeTextureLog2(const FGeState& State, int Level, int Shift)
{
	const uint32_t Log2 = (State.Regs[(GE_CMD_TSIZE0 + Level) & 0xFF] >> Shift) & 0xF;
	return Log2 < 9 ? Log2 : 9;
}

uint32_t PlatformGeRelativeAddr(const FGeState& State, uint32_t Argument)
{
	return (GeAddressFromBase(State.Regs[GE_CMD_BASE], Argument) + State.OffsetAddr) & GE_ADDRESS_MASK;
}
