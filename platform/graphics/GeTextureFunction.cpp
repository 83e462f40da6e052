/*
 * Reads the texture function's registers into a value that can be applied to many texels, or to
 * just one.
 */
#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GeState.h"
#include "platform/graphics/GeTextureUnit.h"

FGeTextureFunction FGeTextureFunction::Read(const FGeState& State)
{
	const uint32_t Func = State.Regs[GE_CMD_TFUNC];
	FGeTextureFunction F;
	// Selectors above ADD count as ADD.
	F.Kind = (Func & 7) < ADD ? Func & 7 : (uint32_t)ADD;
	F.UseAlpha = (Func & 0x100) != 0;
	F.Env = State.Regs[GE_CMD_TEC];
	F.Shift = (Func & 0x10000) ? 1 : 0;
	return F;
}

uint32_t PlatformGeTextureFunction(const FGeState& State, uint32_t Texel, uint32_t Fragment)
{
	return FGeTextureFunction::Read(State).Apply(Texel, Fragment);
}
