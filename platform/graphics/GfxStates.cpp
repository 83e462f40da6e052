/*
 * Turns render-state calls into command words in the open display list. Small integer arguments
 * are mostly masked to their bit fields, while a bad state or light number makes the call do
 * nothing. The enable states are also remembered as bits in GfxLib, which the status calls read
 * back. Scissor and fragment doubling take a path of their own, because they share their words
 * with values set by the scissor and texture calls.
 */
#include "platform/graphics/GfxStates.h"
#include "platform/graphics/GfxListWriter.h"

namespace
{
	// The command that holds each enable state; 0 where another rule applies.
	constexpr uint8_t EnableCommands[GFX_STATE_COUNT] = {
		GE_CMD_ATE,
		GE_CMD_ZTE,
		0, // scissor: the scissor area or the whole area
		GE_CMD_STE,
		GE_CMD_ABE,
		GE_CMD_BCE,
		GE_CMD_DTE,
		GE_CMD_FGE,
		GE_CMD_CLE,
		GE_CMD_TME,
		GE_CMD_LTE,
		GE_CMD_LTE0,
		GE_CMD_LTE1,
		GE_CMD_LTE2,
		GE_CMD_LTE3,
		GE_CMD_AAE,
		GE_CMD_PCE,
		GE_CMD_CTE,
		GE_CMD_LOE,
		GE_CMD_RNORM,
		GE_CMD_PFACE,
		0, // fragment doubling: a bit of the texture function
	};

	uint32_t Rgb(uint32_t Colour)
	{
		return Colour & 0xFFFFFF;
	}

	// Records the state first, then writes its word. The bit changes even when no list is open to
	// take the word, so the status calls tell what was asked for, not what the engine has run.
	void SetState(int State, bool On)
	{
		if (State < 0 || State >= GFX_STATE_COUNT)
			return;
		if (On)
			GfxLib.EnableBits |= 1u << State;
		else
			GfxLib.EnableBits &= ~(1u << State);
		if (State == GFX_SCISSOR_TEST)
		{
			if (On)
			{
				// The corners kept by PlatformGfxSetScissor are inclusive, ten bits each with Y
				// above X: a right edge of 479 and a bottom edge of 271 give (271 << 10) | 479.
				GfxEmitCommand(GE_CMD_SCISSOR1, (GfxLib.ScissorY0 << 10) | GfxLib.ScissorX0);
				GfxEmitCommand(GE_CMD_SCISSOR2, (GfxLib.ScissorY1 << 10) | GfxLib.ScissorX1);
			}
			else
			{
				// Off is written as the widest area, 0..1023 both ways, since the scissor has no
				// command in EnableCommands.
				GfxEmitCommand(GE_CMD_SCISSOR1, 0);
				GfxEmitCommand(GE_CMD_SCISSOR2, (1023 << 10) | 1023);
			}
			return;
		}
		if (State == GFX_FRAGMENT_2X)
		{
			// The doubling flag shares its word with the texture function, so the stored function
			// is sent again; writing bit 16 alone would reset it.
			GfxEmitCommand(GE_CMD_TFUNC, GfxLib.TexFunction | (On ? 0x10000 : 0));
			return;
		}
		GfxEmitCommand(EnableCommands[State], On ? 1 : 0);
	}

	bool ValidLight(int Light)
	{
		return Light >= 0 && Light < 4;
	}
}

void PlatformGfxEnable(int State)
{
	SetState(State, true);
}

void PlatformGfxDisable(int State)
{
	SetState(State, false);
}

bool PlatformGfxGetStatus(int State)
{
	return State >= 0 && State < GFX_STATE_COUNT && (GfxLib.EnableBits >> State) & 1;
}

uint32_t PlatformGfxGetAllStatus()
{
	return GfxLib.EnableBits;
}

void PlatformGfxSetAllStatus(uint32_t Status)
{
	// Goes through SetState so that the scissor and doubling states get their special words; bits
	// of Status from GFX_STATE_COUNT up are ignored.
	for (int State = 0; State < GFX_STATE_COUNT; State++)
		SetState(State, (Status >> State) & 1);
}

void PlatformGfxShadeModel(int Model)
{
	GfxEmitCommand(GE_CMD_SHADE, Model == GFX_SMOOTH ? 1 : 0);
}

void PlatformGfxFrontFace(int Order)
{
	GfxEmitCommand(GE_CMD_FFACE, Order == GFX_COUNTER_CLOCKWISE ? 1 : 0);
}

void PlatformGfxAmbient(uint32_t Colour)
{
	GfxEmitCommand(GE_CMD_ALC, Rgb(Colour));
	GfxEmitCommand(GE_CMD_ALA, Colour >> 24);
}

void PlatformGfxAmbientColour(uint32_t Colour)
{
	GfxEmitCommand(GE_CMD_AMC, Rgb(Colour));
	GfxEmitCommand(GE_CMD_AMA, Colour >> 24);
}

void PlatformGfxMaterial(int Components, uint32_t Colour)
{
	if (Components & GFX_AMBIENT)
		PlatformGfxAmbientColour(Colour);
	if (Components & GFX_DIFFUSE)
		GfxEmitCommand(GE_CMD_DMC, Rgb(Colour));
	if (Components & GFX_SPECULAR)
		GfxEmitCommand(GE_CMD_SMC, Rgb(Colour));
}

void PlatformGfxColour(uint32_t Colour)
{
	PlatformGfxMaterial(GFX_AMBIENT | GFX_DIFFUSE | GFX_SPECULAR, Colour);
}

void PlatformGfxColourMaterial(int Components)
{
	GfxEmitCommand(GE_CMD_CMAT, Components & 7);
}

void PlatformGfxSpecularPower(float Power)
{
	GfxEmitFloat(GE_CMD_SPOW, Power);
}

void PlatformGfxLightMode(int Mode)
{
	GfxEmitCommand(GE_CMD_LMODE, Mode & 1);
}

void PlatformGfxLight(int Light, int Type, int Components, const float Position[3])
{
	if (!ValidLight(Light))
		return;
	GfxEmitCommand(GE_CMD_LT0 + Light, ((Type & 3) << 8) | (Components & 3));
	// Position registers run X, Y, Z for one light after another: the Y of light 2 is GE_CMD_LX0 +
	// 7.
	for (int Axis = 0; Axis < 3; Axis++)
		GfxEmitFloat(GE_CMD_LX0 + 3 * Light + Axis, Position[Axis]);
}

void PlatformGfxLightColour(int Light, int Component, uint32_t Colour)
{
	if (!ValidLight(Light))
		return;
	if (Component & GFX_AMBIENT)
		GfxEmitCommand(GE_CMD_LAC0 + 3 * Light, Rgb(Colour));
	if (Component & GFX_DIFFUSE)
		GfxEmitCommand(GE_CMD_LDC0 + 3 * Light, Rgb(Colour));
	if (Component & GFX_SPECULAR)
		GfxEmitCommand(GE_CMD_LSC0 + 3 * Light, Rgb(Colour));
}

void PlatformGfxLightAttenuation(int Light, float Constant, float Linear, float Quadratic)
{
	if (!ValidLight(Light))
		return;
	GfxEmitFloat(GE_CMD_LKA0 + 3 * Light, Constant);
	GfxEmitFloat(GE_CMD_LKB0 + 3 * Light, Linear);
	GfxEmitFloat(GE_CMD_LKC0 + 3 * Light, Quadratic);
}

void PlatformGfxLightSpot(int Light, const float Direction[3], float Exponent, float Cutoff)
{
	if (!ValidLight(Light))
		return;
	for (int Axis = 0; Axis < 3; Axis++)
		GfxEmitFloat(GE_CMD_LDX0 + 3 * Light + Axis, Direction[Axis]);
	GfxEmitFloat(GE_CMD_LKS0 + Light, Exponent);
	GfxEmitFloat(GE_CMD_LKO0 + Light, Cutoff);
}

void PlatformGfxFog(float Near, float Far, uint32_t Colour)
{
	float Distance = Far - Near;
	GfxEmitFloat(GE_CMD_FOG1, Far);
	// The engine gets the reciprocal of the distance: Near 200 and Far 1000 give 1 / 800 =
	// 0.00125. Equal values give 0 instead of a division by zero.
	GfxEmitFloat(GE_CMD_FOG2, Distance != 0.0f ? 1.0f / Distance : 0.0f);
	GfxEmitCommand(GE_CMD_FC, Rgb(Colour));
}

void PlatformGfxAlphaFunc(int Function, int Reference, int Mask)
{
	// Function in bits 0..2, reference in 8..15, mask in 16..23: GFX_GREATER against 0x80 with
	// mask 0xFF makes 0xFF8006.
	GfxEmitCommand(GE_CMD_ATST, (Function & 7) | ((Reference & 0xFF) << 8) | ((Mask & 0xFF) << 16));
}

void PlatformGfxDepthFunc(int Function)
{
	GfxEmitCommand(GE_CMD_ZTST, Function & 7);
}

void PlatformGfxDepthMask(int Mask)
{
	GfxEmitCommand(GE_CMD_ZMSK, Mask ? 1 : 0);
}

void PlatformGfxStencilFunc(int Function, int Reference, int Mask)
{
	GfxEmitCommand(GE_CMD_STST, (Function & 7) | ((Reference & 0xFF) << 8) | ((Mask & 0xFF) << 16));
}

void PlatformGfxStencilOp(int Fail, int DepthFail, int Pass)
{
	GfxEmitCommand(GE_CMD_SOP, (Fail & 7) | ((DepthFail & 7) << 8) | ((Pass & 7) << 16));
}

void PlatformGfxColourFunc(int Function, uint32_t Reference, uint32_t Mask)
{
	GfxEmitCommand(GE_CMD_CTST, Function & 3);
	GfxEmitCommand(GE_CMD_CREF, Rgb(Reference));
	GfxEmitCommand(GE_CMD_CMSK, Rgb(Mask));
}

void PlatformGfxLogicalOp(int Op)
{
	GfxEmitCommand(GE_CMD_LOP, Op & 0xF);
}

void PlatformGfxBlendFunc(int Op, int Source, int Destination, uint32_t SourceFix, uint32_t DestinationFix)
{
	// Usual alpha blending, GFX_FACTOR_SRC_ALPHA with GFX_FACTOR_ONE_MINUS_SRC_ALPHA and
	// GFX_BLEND_ADD, packs to 0x32.
	GfxEmitCommand(GE_CMD_ALPHA, (Source & 0xF) | ((Destination & 0xF) << 4) | ((Op & 7) << 8));
	if (Source == GFX_FACTOR_FIX)
		GfxEmitCommand(GE_CMD_SFIX, Rgb(SourceFix));
	if (Destination == GFX_FACTOR_FIX)
		GfxEmitCommand(GE_CMD_DFIX, Rgb(DestinationFix));
}

void PlatformGfxSetDither(const int Matrix[16])
{
	for (int Row = 0; Row < 4; Row++)
	{
		uint32_t Word = 0;
		// Four signed values become two's complement nibbles, column 0 lowest: a row of -4, 0, -3,
		// 1 gives 0x1D0C.
		for (int Column = 0; Column < 4; Column++)
			Word |= (uint32_t)(Matrix[Row * 4 + Column] & 0xF) << (4 * Column);
		GfxEmitCommand(GE_CMD_DTH0 + Row, Word);
	}
}

void PlatformGfxPixelMask(uint32_t Mask)
{
	GfxEmitCommand(GE_CMD_PMSKC, Rgb(Mask));
	GfxEmitCommand(GE_CMD_PMSKA, Mask >> 24);
}
