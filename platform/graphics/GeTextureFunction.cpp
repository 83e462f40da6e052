#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GeState.h"
#include "platform/graphics/GeTextureUnit.h"

namespace
{
	enum ETextureFunction : uint32_t
	{
		TFUNC_MODULATE = 0,
		TFUNC_DECAL = 1,
		TFUNC_BLEND = 2,
		TFUNC_REPLACE = 3,
		TFUNC_ADD = 4,
	};

	// A x B / 255, rounded to nearest.
	inline uint32_t Mul(uint32_t A, uint32_t B)
	{
		const uint32_t P = A * B + 128;
		return (P + (P >> 8)) >> 8;
	}

	inline uint32_t Channel(uint32_t C, int i)
	{
		return (C >> (8 * i)) & 0xFF;
	}
} // namespace

// Texel t, fragment f, environment colour e (TEC); RGB mode takes the
// texel as opaque. Functions 5..7 act as add.
//   modulate: c = t f,             a = t f
//   decal:    c = t a_t + f (1 - a_t), a = f
//   blend:    c = f (1 - t) + e t,  a = t f
//   replace:  c = t,               a = t
//   add:      c = t + f,           a = t f
// Colour doubling then doubles the colour (not the alpha), up to 255.
uint32_t PlatformGeTextureFunction(const FGeState& State, uint32_t Texel, uint32_t Fragment)
{
	const uint32_t Func = State.Regs[GE_CMD_TFUNC];
	const uint32_t Kind = Func & 7;
	const bool UseAlpha = (Func & 0x100) != 0;
	const uint32_t Env = State.Regs[GE_CMD_TEC];
	const uint32_t TexAlpha = UseAlpha ? Channel(Texel, 3) : 255;
	const uint32_t FragAlpha = Channel(Fragment, 3);
	uint32_t C[3];
	uint32_t A;
	for (int i = 0; i < 3; i++)
	{
		const uint32_t T = Channel(Texel, i), F = Channel(Fragment, i);
		switch (Kind)
		{
		case TFUNC_MODULATE:
			C[i] = Mul(T, F);
			break;
		case TFUNC_DECAL:
			C[i] = Mul(T, TexAlpha) + Mul(F, 255 - TexAlpha);
			break;
		case TFUNC_BLEND:
			C[i] = Mul(F, 255 - T) + Mul(Channel(Env, i), T);
			break;
		case TFUNC_REPLACE:
			C[i] = T;
			break;
		default:
			C[i] = T + F;
			break;
		}
	}
	switch (Kind)
	{
	case TFUNC_DECAL:
		A = FragAlpha;
		break;
	case TFUNC_REPLACE:
		A = UseAlpha ? TexAlpha : FragAlpha;
		break;
	default:
		A = Mul(TexAlpha, FragAlpha);
		break;
	}
	const uint32_t Shift = (Func & 0x10000) ? 1 : 0;
	uint32_t Out = A << 24;
	for (int i = 0; i < 3; i++)
	{
		const uint32_t V = C[i] << Shift;
		Out |= (V > 255 ? 255 : V) << (8 * i);
	}
	return Out;
}
