#include "render_psp/PSPPostProcess.h"
#include "core/base/CoreGlobals.h"
#include "core/containers/CString.h"
#include "core/files/LinearLoad.h"
#include "platform/GraphicsLib.h"
#include "platform/ImageSection.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GfxDrawing.h"
#include "platform/graphics/GfxLists.h"
#include "platform/graphics/GfxStates.h"
#include "platform/graphics/GfxTargets.h"
#include "platform/graphics/GfxTextures.h"
#include "render_psp/DisplayListCache.h"
#include "render_psp/GEFrame.h"
#include "render_psp/PSPRenderInterface.h"

#include <cstring>

namespace
{
	struct FPostScratch
	{
		DWORD Next;
		DWORD Previous;
		DWORD Start;
		DWORD End;
		DWORD Peak;
	};

	// The arena, the frame a glow list reads and writes, the ramp tables
	// and the extents of the next sprites.
	struct FPostProcessState
	{
		FPostScratch Scratch;
		FPostTarget Source;
		DWORD RampTable;
		DWORD GreyTable;
		INT SourceWidth, SourceHeight, DestWidth, DestHeight;
	};
	ENGINE_IMAGE_DATA FPostProcessState Post = {};

	// The blur's weights: 40, 28 and 16 grey over five taps sum to 128,
	// which fragment doubling brings back to full brightness.
	constexpr DWORD CentreTap = 0xFF282828u;
	constexpr DWORD NearTap = 0xFF1C1C1Cu;
	constexpr DWORD FarTap = 0xFF101010u;
	constexpr DWORD Untinted = 0xFF7F7F7Fu;
	// Sources wider than this many bytes are drawn in four strips.
	constexpr DWORD OneSpriteBytes = 8192;
	// The strips the sources are read in.
	constexpr INT SourceStrip = 60;

	struct FStrengthRow
	{
		const TCHAR* Map;
		FLOAT Strength;
	};
	constexpr FStrengthRow StrengthTable[] = {
		{"D2_1000_PSP", 150.f / 255.f},
		{"SKR_US_TAKINGTHEHILL_PSP", 30.f / 255.f},
		{"SKR_US_RAILYARD_PSP", 70.f / 255.f},
		{"SKR_DE_CITYFIGHTING_PSP", 230.f / 255.f},
	};

	FPSPDisplayListCache* Recorder()
	{
		FPSPDisplayListCache* Cache = GPSPDisplayListCache;
		return Cache && Cache->AcceptsRecording() ? Cache : nullptr;
	}

	DWORD Edram(DWORD Offset)
	{
		return PlatformGfxEdramAddress() + Offset;
	}

	// The part of a surface that maps to the screen: 480 x 272 of a 512
	// wide one, 240 x 136 of 256, 120 x 68 of 128.
	INT VisibleWidth(const FPostTarget& T)
	{
		const DWORD Ratio = T.Width ? 512 / T.Width : 0;
		return Ratio ? (INT)(GE_SCREEN_WIDTH / Ratio) : 0;
	}
	INT VisibleHeight(const FPostTarget& T)
	{
		const DWORD Ratio = T.Width ? 512 / T.Width : 0;
		return Ratio ? (INT)(GE_SCREEN_HEIGHT / Ratio) : 0;
	}

	void SetSpriteScale(INT SourceWidth, INT SourceHeight, INT DestWidth, INT DestHeight)
	{
		Post.SourceWidth = SourceWidth;
		Post.SourceHeight = SourceHeight;
		Post.DestWidth = DestWidth;
		Post.DestHeight = DestHeight;
	}

	void RecordSpriteStrip(INT X, INT Y, INT U, INT V)
	{
		if (FPSPDisplayListCache* Cache = GPSPDisplayListCache)
			Cache->RecordSprite2D(X, Y, GfxSize(Post.DestWidth, Post.DestHeight), U, V, GfxSize(Post.SourceWidth, Post.SourceHeight), 0);
	}

	void RecordClear()
	{
		if (FPSPDisplayListCache* Cache = GPSPDisplayListCache)
			Cache->RecordClear(GFX_CLEAR_COLOUR);
	}

	void RecordClutLoad(INT Blocks, DWORD Address)
	{
		if (FPSPDisplayListCache* Cache = GPSPDisplayListCache; Cache && Address)
			Cache->RecordClutLoad(Blocks, Address);
	}

	void DrawInto(const FPostTarget& T)
	{
		PlatformGfxDrawBufferList((int)T.Format, T.Address, (int)T.Width);
	}

	void ViewportAndScissor(INT X, INT Y, INT W, INT H)
	{
		PlatformGfxViewport(X, Y, W, H);
		PlatformGfxSetScissor(X, Y, W, H);
	}

	// The surface as a square texture of the next power of two.
	void TextureFrom(const FPostTarget& T)
	{
		const INT Size = NextPowerOfTwo512((INT)T.Width);
		PlatformGfxTexImage(0, Size, Size, (int)T.Width, Edram(T.Address));
	}

	// The source frame halved into the top-left 240 x 136 of the draw
	// buffer: four strips of 120 texels.
	void HalveFrame()
	{
		SetSpriteScale(120, 272, 60, 136);
		for (INT i = 0; i < 4; i++)
			RecordSpriteStrip(60 * i, 0, 120 * i, 0);
	}

	void BlendCopy()
	{
		PlatformGfxBlendFunc(GFX_BLEND_ADD, GFX_FACTOR_FIX, GFX_FACTOR_FIX, 0xFFFFFF, 0);
	}
	void BlendAdd()
	{
		PlatformGfxBlendFunc(GFX_BLEND_ADD, GFX_FACTOR_FIX, GFX_FACTOR_FIX, 0xFFFFFF, 0xFFFFFF);
	}

	// The set-up both blurs share; answers the strip width in the
	// destination (the strips themselves are SourceStrip texels wide).
	INT BeginBlur(const FPostTarget& Source, const FPostTarget& Destination, INT& Strips)
	{
		PlatformGfxEnable(GFX_BLEND);
		PlatformGfxTexFunc(GFX_TFX_MODULATE, GFX_TCC_RGBA);
		PlatformGfxTexMode((int)Source.Format, 0, 0, 0);
		TextureFrom(Source);
		DrawInto(Destination);
		ViewportAndScissor(0, 0, VisibleWidth(Destination), VisibleHeight(Destination));
		RecordClear();
		Strips = VisibleWidth(Source) / SourceStrip;
		const INT StripWidth = Strips ? VisibleWidth(Destination) / Strips : 0;
		SetSpriteScale(SourceStrip, VisibleHeight(Source), StripWidth, VisibleHeight(Destination));
		return StripWidth;
	}

	void EndBlur()
	{
		PlatformGfxTexFlush();
		PlatformGfxDisable(GFX_BLEND);
		PlatformGfxColour(Untinted);
	}

	// A 2:1 reduction with a horizontal 5-tap filter. Each centre tap
	// replaces what lies under its strip, so the taps to the right follow
	// all centre taps.
	void BlurDownHorizontal(const FPostTarget& Source, const FPostTarget& Destination)
	{
		INT Strips = 0;
		const INT StripWidth = BeginBlur(Source, Destination, Strips);
		for (INT i = 0; i < Strips; i++)
		{
			const INT U = SourceStrip * i, X = i * StripWidth;
			BlendCopy();
			PlatformGfxColour(CentreTap);
			RecordSpriteStrip(X, 0, U, 0);
			BlendAdd();
			PlatformGfxColour(NearTap);
			RecordSpriteStrip(X - 1, 0, U, 0);
			PlatformGfxColour(FarTap);
			RecordSpriteStrip(X - 2, 0, U, 0);
		}
		for (INT i = 0; i < Strips; i++)
		{
			const INT U = SourceStrip * i, X = i * StripWidth;
			PlatformGfxColour(NearTap);
			RecordSpriteStrip(X + 1, 0, U, 0);
			PlatformGfxColour(FarTap);
			RecordSpriteStrip(X + 2, 0, U, 0);
		}
		EndBlur();
	}

	void BlurVertical(const FPostTarget& Source, const FPostTarget& Destination)
	{
		INT Strips = 0;
		const INT StripWidth = BeginBlur(Source, Destination, Strips);
		PlatformGfxAlphaFunc(GFX_ALWAYS, 0, 0xFF);
		for (INT i = 0; i < Strips; i++)
		{
			const INT U = SourceStrip * i, X = i * StripWidth;
			BlendCopy();
			PlatformGfxColour(CentreTap);
			RecordSpriteStrip(X, 0, U, 0);
			BlendAdd();
			PlatformGfxColour(NearTap);
			RecordSpriteStrip(X, 1, U, 0);
			RecordSpriteStrip(X, -1, U, 0);
			PlatformGfxColour(FarTap);
			RecordSpriteStrip(X, 2, U, 0);
			RecordSpriteStrip(X, -2, U, 0);
		}
		EndBlur();
	}

	// Target blurred through two surfaces of its size shifted down by
	// Shift; a request of 0 or 1 passes runs one.
	void BlurTarget(const FPostTarget& Target, INT Passes, INT Shift)
	{
		const FPostTarget H = TakePostSurface(Target.Width >> Shift, Target.Height >> Shift, POST_FORMAT_8888);
		const FPostTarget V = TakePostSurface(Target.Width >> Shift, Target.Height >> Shift, POST_FORMAT_8888);
		BlurDownHorizontal(Target, H);
		BlurVertical(H, V);
		for (INT Done = 1; Done < Passes; Done++)
		{
			BlurDownHorizontal(V, H);
			BlurVertical(H, V);
		}
		BlendCopy();
		PlatformGfxEnable(GFX_BLEND);
		BlitScaled(V, Target, 0, 0, VisibleWidth(Target), VisibleHeight(Target), 0);
		PlatformGfxDisable(GFX_BLEND);
	}

	// The weighted grey level of each pixel pair of the frame into S, by
	// the graphics engine alone: the frame read as 16-bit palette indices
	// through the red, green and blue ramps, the last two added.
	void ExtractLuminance(const FPostTarget& S)
	{
		PlatformGfxTexScale(1.f, 1.f);
		PlatformGfxTexOffset(0.f, 0.f);
		PlatformGfxAlphaFunc(GFX_ALWAYS, 0, 0xFF);
		PlatformGfxDisable(GFX_DEPTH_TEST);
		PlatformGfxDepthMask(1);
		PlatformGfxEnable(GFX_TEXTURE_2D);
		PlatformGfxTexFunc(GFX_TFX_MODULATE, GFX_TCC_RGBA);
		PlatformGfxColour(Untinted);
		PlatformGfxDisable(GFX_DITHER);
		PlatformGfxTexImage(0, 512, 512, 512, Edram(Post.Source.Address));
		PlatformGfxTexFilter(GFX_LINEAR, GFX_LINEAR);
		DrawInto(S);
		ViewportAndScissor(0, 0, 240, 136);
		RecordClear();
		struct FRampPass
		{
			DWORD Offset;
			INT Shift, Mask;
		};
		constexpr FRampPass Passes[] = {{0, 0, 31}, {1024, 5, 63}, {2048, 11, 255}};
		for (INT Pass = 0; Pass < 3; Pass++)
		{
			PlatformGfxTexMode(GFX_TPSM_T16, 0, 0, 0);
			RecordClutLoad(32, Post.RampTable ? Post.RampTable + Passes[Pass].Offset : 0);
			PlatformGfxClutMode(GFX_CLUT_8888, Passes[Pass].Shift, Passes[Pass].Mask, 0);
			if (Pass == 0)
				PlatformGfxDisable(GFX_BLEND);
			else if (Pass == 1)
			{
				BlendAdd();
				PlatformGfxEnable(GFX_BLEND);
			}
			HalveFrame();
			PlatformGfxTexFlush();
		}
		PlatformGfxDisable(GFX_BLEND);
	}

	// L's grey level into every byte of S: S's memory drawn as a 5650
	// surface twice as wide, each 16-bit half given the grey table's entry
	// for the top five bits of L's texel. S's alpha is the glow's mask.
	void LuminanceToAlpha(const FPostTarget& L, const FPostTarget& S)
	{
		PlatformGfxTexFilter(GFX_LINEAR, GFX_NEAREST);
		PlatformGfxTexMode(GFX_TPSM_T16, 0, 0, 0);
		RecordClutLoad(4, Post.GreyTable);
		PlatformGfxClutMode(GFX_CLUT_8888, 11, 31, 0);
		TextureFrom(L);
		ViewportAndScissor(0, 0, (INT)L.Width, (INT)L.Height);
		PlatformGfxDrawBufferList(POST_FORMAT_5650, S.Address, (int)(2 * S.Width));
		SetSpriteScale((INT)L.Width / 2, (INT)L.Height, (INT)S.Width, (INT)S.Height);
		RecordSpriteStrip(0, 0, 0, 0);
		ViewportAndScissor((INT)L.Width, 0, (INT)L.Width, (INT)L.Height);
		RecordSpriteStrip((INT)S.Width, 0, (INT)L.Width / 2, 0);
		PlatformGfxTexFilter(GFX_LINEAR, GFX_LINEAR);
	}

	void BuildGlowMask(const FPostTarget& S)
	{
		const FPostTarget L = TakePostSurface(256, 136, POST_FORMAT_5650);
		BlitScaled(S, L, 0, 0, 240, 136, 0);
		BlurTarget(L, 0, 1);
		LuminanceToAlpha(L, S);
		// Everything after S is free again.
		const DWORD SBytes = S.Width * S.Height * PostBytesPerPixel(S.Format);
		ResetPostScratch(POST_SCRATCH_START + SBytes, POST_SCRATCH_BYTES - SBytes);
	}

	void RecordGlowPrepass(const FPostTarget& S)
	{
		PlatformGfxTexWrap(GFX_CLAMP, GFX_CLAMP);
		PlatformGfxTexScale(1.f, 1.f);
		PlatformGfxTexOffset(0.f, 0.f);
		PlatformGfxDisable(GFX_DEPTH_TEST);
		PlatformGfxDepthMask(1);
		PlatformGfxEnable(GFX_TEXTURE_2D);
		PlatformGfxTexFunc(GFX_TFX_MODULATE, GFX_TCC_RGBA);
		PlatformGfxColour(Untinted);
		PlatformGfxAlphaFunc(GFX_ALWAYS, 0, 0xFF);
		ExtractLuminance(S);
		BuildGlowMask(S);
		// The frame, halved, into S's colour; its alpha (the mask) stays.
		PlatformGfxDisable(GFX_DITHER);
		PlatformGfxDisable(GFX_BLEND);
		PlatformGfxTexMode((int)Post.Source.Format, 0, 0, 0);
		PlatformGfxTexImage(0, 512, 512, 512, Edram(Post.Source.Address));
		DrawInto(S);
		ViewportAndScissor(0, 0, 240, 136);
		PlatformGfxPixelMask(0xFF000000u);
		HalveFrame();
		PlatformGfxTexFlush();
		PlatformGfxPixelMask(0);
		BlurTarget(S, 1, 1);
	}

	// Frame += glow colour x glow mask.
	void RecordGlowComposite(const FPostTarget& S, DWORD Fix)
	{
		PlatformGfxOffset(1808, 1912);
		PlatformGfxBlendFunc(GFX_BLEND_ADD, GFX_FACTOR_SRC_ALPHA, GFX_FACTOR_FIX, 0, Fix);
		PlatformGfxEnable(GFX_BLEND);
		PlatformGfxEnable(GFX_DITHER);
		BlitScaled(S, Post.Source, 2048, 2048, GE_SCREEN_WIDTH, GE_SCREEN_HEIGHT, 0);
	}

	// The vertex colour in force is used: none is set here.
	void RecordSoftenDownsample(const FPostTarget& Frame, const FPostTarget& T2)
	{
		PlatformGfxTexWrap(GFX_CLAMP, GFX_CLAMP);
		PlatformGfxTexScale(1.f, 1.f);
		PlatformGfxTexOffset(0.f, 0.f);
		PlatformGfxDisable(GFX_DEPTH_TEST);
		PlatformGfxDepthMask(1);
		PlatformGfxEnable(GFX_TEXTURE_2D);
		PlatformGfxTexFunc(GFX_TFX_MODULATE, GFX_TCC_RGBA);
		PlatformGfxAlphaFunc(GFX_ALWAYS, 0, 0xFF);
		PlatformGfxDisable(GFX_DITHER);
		PlatformGfxDisable(GFX_BLEND);
		PlatformGfxTexMode((int)Frame.Format, 0, 0, 0);
		PlatformGfxTexImage(0, 512, 512, 512, Edram(Frame.Address));
		DrawInto(T2);
		ViewportAndScissor(0, 0, 240, 136);
		PlatformGfxPixelMask(0);
		HalveFrame();
		PlatformGfxTexFlush();
		PlatformGfxPixelMask(0);
	}

	void RecordSoftenComposite(const FPostTarget& Frame, const FPostTarget& T2)
	{
		PlatformGfxOffset(1808, 1912);
		BlendCopy();
		PlatformGfxEnable(GFX_BLEND);
		PlatformGfxEnable(GFX_DITHER);
		BlitScaled(T2, Frame, 2048, 2048, GE_SCREEN_WIDTH, GE_SCREEN_HEIGHT, 0);
	}

	constexpr DWORD FrameBuffers[2] = {GE_FRAME_BUFFER_A, GE_FRAME_BUFFER_B};

	FPostTarget FrameTarget(DWORD Address)
	{
		return FPostTarget{Address, 0, GE_BUFFER_STRIDE, GE_SCREEN_HEIGHT, POST_FORMAT_5650};
	}
} // namespace

DWORD PostBytesPerPixel(DWORD Format)
{
	return Format <= 2 ? 2 : Format == 3 ? 4
										 : 0;
}

INT NextPowerOfTwo512(INT N)
{
	if (N < 0 || N > 512)
		return 0;
	if ((N & (N - 1)) == 0)
		return N;
	INT P = 1;
	while (P < N)
		P <<= 1;
	return P;
}

FLOAT PostProcessStrength(const TCHAR* MapShortName)
{
	const TCHAR* Map = MapShortName ? MapShortName : "";
	for (const FStrengthRow& Row : StrengthTable)
		if (StrCompareNoCaseN(Map, Row.Map, (INT)strlen(Row.Map)) == 0)
			return Row.Strength;
	return 1.f;
}

void ResetPostScratch(DWORD Start, DWORD Size)
{
	Post.Scratch.Start = Post.Scratch.Next = Start;
	Post.Scratch.Previous = 0;
	Post.Scratch.End = Start + Size;
}

FPostTarget TakePostSurface(DWORD Width, DWORD Height, DWORD Format)
{
	FPostTarget T{Post.Scratch.Next, Post.Scratch.Previous, Width, Height, Format};
	Post.Scratch.Previous = T.Address;
	Post.Scratch.Next += Width * Height * PostBytesPerPixel(Format);
	if (Post.Scratch.Next > Post.Scratch.Peak)
		Post.Scratch.Peak = Post.Scratch.Next;
	return T;
}

DWORD PostScratchPeak()
{
	return Post.Scratch.Peak;
}

DWORD PostRampTableAddress()
{
	return Post.RampTable;
}

DWORD PostGreyTableAddress()
{
	return Post.GreyTable;
}

void BuildPostRamps(DWORD* Offsets, FLOAT Strength)
{
	FPSPDisplayListCache* Cache = GPSPDisplayListCache;
	DWORD* Ramps = Cache ? (DWORD*)Cache->AllocTexture(POST_RAMP_BYTES) : nullptr;
	DWORD* Grey = Cache ? (DWORD*)Cache->AllocTexture(POST_GREY_TABLE_BYTES) : nullptr;
	Post.RampTable = Ramps ? PlatformAddr32(Ramps) : 0;
	Post.GreyTable = Grey ? PlatformAddr32(Grey) : 0;
	auto Pack = [](DWORD V) { return V | V << 8 | V << 16 | 0xFF000000u; };
	auto Weight = [](INT i, DWORD Factor) {
		const DWORD V = ((DWORD)i * Factor) >> 16;
		return V < 255 ? V : 255u;
	};
	if (Ramps)
	{
		// The luminance weights of red, green and blue over the 5, 6 and
		// 5 bits of a 5650 pixel: at full strength they peak at 74, 147
		// and 28. The blue ramp is not scaled.
		for (INT i = 0; i < 256; i++)
		{
			Ramps[i] = Pack((DWORD)((FLOAT)Weight(i < 31 ? i : 31, 156760) * Strength));
			Ramps[256 + i] = Pack((DWORD)((FLOAT)Weight(i < 63 ? i : 63, 153876) * Strength));
			Ramps[512 + i] = Pack(Weight(i < 31 ? i : 31, 59776));
		}
	}
	if (Offsets)
		Offsets[PSP_POST_GLOW_A] = Offsets[PSP_POST_GLOW_B] = 0;
	if (Grey)
	{
		// Written into a 5650 surface, entry i reproduces the 16-bit value
		// whose two bytes are both grey level i of 31.
		for (INT i = 0; i < 32; i++)
		{
			const DWORD B = ((DWORD)(INT)((FLOAT)i / 31.f * 255.f) & 0xFF) * 257;
			Grey[i] = (B & 0x1F) << 3 | (B & 0x7E0) << 5 | (B & 0xF800) << 8;
		}
	}
}

void BlitScaled(const FPostTarget& Source, const FPostTarget& Destination, INT X, INT Y, INT W, INT H, UBOOL Clear)
{
	const uint32_t Saved = PlatformGfxGetAllStatus();
	PlatformGfxEnable(GFX_TEXTURE_2D);
	if ((INT)Destination.Width < W)
		return;
	DrawInto(Destination);
	PlatformGfxViewport(X, Y, W, H);
	PlatformGfxSetScissor(0, 0, W, H);
	if (Clear)
		RecordClear();
	PlatformGfxDepthMask(1);
	TextureFrom(Source);
	PlatformGfxTexFilter(GFX_LINEAR, GFX_LINEAR);
	PlatformGfxTexMode((int)Source.Format, 0, 0, 0);
	PlatformGfxTexFunc(GFX_TFX_MODULATE, GFX_TCC_RGBA);
	PlatformGfxTexWrap(GFX_CLAMP, GFX_CLAMP);
	PlatformGfxTexScale(1.f, 1.f);
	PlatformGfxTexOffset(0.f, 0.f);
	PlatformGfxTexFlush();
	PlatformGfxDisable(GFX_CULL_FACE);
	PlatformGfxDisable(GFX_LIGHTING);
	PlatformGfxDisable(GFX_DEPTH_TEST);
	PlatformGfxColour(Untinted);
	const INT SourceW = VisibleWidth(Source), SourceH = VisibleHeight(Source);
	if (Source.Width * PostBytesPerPixel(Source.Format) * Source.Height <= OneSpriteBytes)
	{
		SetSpriteScale(SourceW, SourceH, W, H);
		RecordSpriteStrip(0, 0, 0, 0);
	}
	else
	{
		SetSpriteScale(SourceW / 4, SourceH, W / 4, H);
		for (INT i = 0; i < 4; i++)
			RecordSpriteStrip(i * W / 4, 0, i * SourceW / 4, 0);
	}
	PlatformGfxTexFlush();
	PlatformGfxSetAllStatus(Saved);
}

void RecordDownsamplePassLists(DWORD Out[2])
{
	for (INT Buffer = 0; Buffer < 2; Buffer++)
	{
		Out[Buffer] = 0;
		FPSPDisplayListCache* Cache = Recorder();
		if (!Cache)
			continue;
		ResetPostScratch(POST_SCRATCH_START, POST_SCRATCH_BYTES);
		const FPostTarget S = TakePostSurface(256, 136, POST_FORMAT_8888);
		const DWORD Offset = Cache->BeginList();
		if (!Offset)
			continue;
		PlatformGfxEnable(GFX_FRAGMENT_2X);
		Post.Source = FrameTarget(FrameBuffers[Buffer]);
		RecordGlowPrepass(S);
		RecordGlowComposite(S, 0xFFFFFF);
		if (Cache->EndList())
			Out[Buffer] = Offset;
	}
}

void RecordDownsampleFilterPassLists(FPSPRenderInterface* RI)
{
	if (!RI)
		return;
	for (INT Buffer = 0; Buffer < 2; Buffer++)
	{
		DWORD& Downsample = RI->PostLists[PSP_POST_SOFTEN_DOWN_A + Buffer];
		DWORD& Composite = RI->PostLists[PSP_POST_SOFTEN_COMPOSITE_A + Buffer];
		Downsample = Composite = 0;
		FPSPDisplayListCache* Cache = Recorder();
		if (!Cache)
			continue;
		// Two blocks of 0x11000 bytes lie before the target.
		ResetPostScratch(POST_SCRATCH_START, POST_SCRATCH_BYTES);
		TakePostSurface(256, 136, POST_FORMAT_5650);
		TakePostSurface(256, 136, POST_FORMAT_5650);
		const FPostTarget T2 = TakePostSurface(256, 136, POST_FORMAT_5650);
		DWORD Offset = Cache->BeginList();
		if (!Offset)
			continue;
		PlatformGfxEnable(GFX_FRAGMENT_2X);
		RI->SoftenSource = FrameTarget(FrameBuffers[Buffer]);
		RecordSoftenDownsample(RI->SoftenSource, T2);
		if (Cache->EndList())
			Downsample = Offset;
		Offset = Cache->BeginList();
		if (!Offset)
			continue;
		RecordSoftenComposite(RI->SoftenSource, T2);
		if (Cache->EndList())
			Composite = Offset;
	}
}

void SetupPostProcessLists(FPSPRenderInterface* RI)
{
	if (!RI)
		return;
	ResetPostScratch(POST_SCRATCH_START, POST_SCRATCH_BYTES);
	Post.Scratch.Peak = POST_SCRATCH_START;
	static constexpr INT Order[6] = {PSP_POST_GLOW_A, PSP_POST_GLOW_B, PSP_POST_SOFTEN_DOWN_A, PSP_POST_SOFTEN_DOWN_B,
		PSP_POST_SOFTEN_COMPOSITE_A, PSP_POST_SOFTEN_COMPOSITE_B};
	if (!LinearLoadReplay)
	{
		if (Recorder())
		{
			BuildPostRamps(RI->PostLists, PostProcessStrength(StartMapName));
			DWORD Glow[2];
			RecordDownsamplePassLists(Glow);
			RI->PostLists[PSP_POST_GLOW_A] = Glow[0];
			RI->PostLists[PSP_POST_GLOW_B] = Glow[1];
			RecordDownsampleFilterPassLists(RI);
		}
		if (LinearLoadRecord && RecordStream)
			for (INT Which : Order)
				*RecordStream << RI->PostLists[Which];
		return;
	}
	// The lists come with the cache file; their offsets are checked
	// against it when they are called.
	if (ReplayStream)
		for (INT Which : Order)
		{
			DWORD Offset = 0;
			*ReplayStream << Offset;
			RI->PostLists[Which] = ReplayStream->IsError ? 0 : Offset;
		}
}
