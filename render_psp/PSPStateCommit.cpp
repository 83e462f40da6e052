#include "core/base/Memory.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureResource.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GfxLists.h"
#include "platform/graphics/GfxStates.h"
#include "platform/graphics/GfxTextures.h"
#include "render_psp/DisplayListCache.h"
#include "render_psp/GEFrame.h"
#include "render_psp/GETextureConvert.h"
#include "render_psp/PSPRenderInterface.h"

#include <cstring>

namespace
{
	// A texture's first mip copied (or converted) for a bind outside the
	// cache, kept in the interface's resource map until the texture
	// changes.
	class FPSPTexelCopy : public FPSPResourceCopy
	{
	public:
		BYTE* Texels = nullptr;
		INT Revision = 0;
		const void* Source = nullptr;
		QWORD Bytes = 0;
		~FPSPTexelCopy() override
		{
			if (Texels)
				GlobalAllocator->Free(Texels);
		}
	};

	// Texture format codes as the graphics engine's pixel formats; -1 for
	// codes the direct bind does not take.
	INT GEFormatOf(BYTE Format)
	{
		switch (Format)
		{
		case TF_P8:
			return GFX_TPSM_T8;
		case TF_RGBA7:
			return GFX_TPSM_8888;
		case TF_RGB16:
			return GFX_TPSM_5650;
		case TF_DXT1:
			return GFX_TPSM_DXT1;
		case TF_RGB8:
			return GFX_TPSM_5650;
		case TF_RGBA8:
			return GFX_TPSM_8888;
		case TF_DXT3:
			return GFX_TPSM_DXT3;
		case TF_DXT5:
			return GFX_TPSM_DXT5;
		case TF_KvoP4:
			return GFX_TPSM_T4;
		default:
			return -1;
		}
	}
} // namespace

void SendGEBlendFunction(BYTE Mode)
{
	switch (Mode)
	{
	case PSB_Modulate:
		PlatformGfxBlendFunc(GFX_BLEND_ADD, GFX_FACTOR_COLOUR, GFX_FACTOR_FIX, 0, 0);
		break;
	case PSB_Alpha:
		PlatformGfxBlendFunc(GFX_BLEND_ADD, GFX_FACTOR_SRC_ALPHA, GFX_FACTOR_ONE_MINUS_SRC_ALPHA, 0, 0);
		break;
	case PSB_Premultiplied:
		PlatformGfxBlendFunc(GFX_BLEND_ADD, GFX_FACTOR_FIX, GFX_FACTOR_ONE_MINUS_SRC_ALPHA, 0xFFFFFF, 0);
		break;
	case PSB_Additive:
	case PSB_AdditiveSorted:
		PlatformGfxBlendFunc(GFX_BLEND_ADD, GFX_FACTOR_SRC_ALPHA, GFX_FACTOR_FIX, 0, 0xFFFFFF);
		break;
	case PSB_Subtract:
		PlatformGfxBlendFunc(GFX_BLEND_REVERSE_SUBTRACT, GFX_FACTOR_FIX, GFX_FACTOR_FIX, 0xFFFFFF, 0xFFFFFF);
		break;
	case PSB_KeepDestination:
		PlatformGfxBlendFunc(GFX_BLEND_ADD, GFX_FACTOR_FIX, GFX_FACTOR_FIX, 0, 0xFFFFFF);
		break;
	default:
		break;
	}
}


// The record.

void FPSPRenderState::Reset()
{
	TextureMatrix = IdentityMatrix;
	CoordSource = CoordCount = BlendMode = Spare = 0;
	Flags = PSF_DepthWrite | PSF_DepthTest;
	Colour[0] = Colour[1] = Colour[2] = 0;
	Texture = nullptr;
}

void FPSPRenderState::GetColour(BYTE Out[4]) const
{
	Out[0] = (BYTE)(Flags >> 24);
	Out[1] = Colour[0];
	Out[2] = Colour[1];
	Out[3] = Colour[2];
}

void FPSPRenderState::SetColour(const BYTE In[4])
{
	Flags = (Flags & 0x00FFFFFFu) | ((DWORD)In[0] << 24);
	Colour[0] = In[1];
	Colour[1] = In[2];
	Colour[2] = In[3];
}

void EmitGETextureMatrix(INT Kind, const FPSPRenderState& State)
{
	if (Kind != 3)
		return;
	DWORD* W = GETakeRawWords(13);
	if (!W)
		return;
	W[0] = GeWord(GE_CMD_TMS, 0);
	INT k = 1;
	for (INT Row = 0; Row < 4; Row++)
		for (INT Col = 0; Col < 3; Col++)
			W[k++] = GeWord(GE_CMD_TMATRIX, GeFloat24(State.TextureMatrix.M[Row][Col]));
}

// The pending state.

void FPSPRenderInterface::MergeRenderState(FPSPRenderState& Record)
{
	FPSPPendingState& P = Pending;
	FPSPRenderState& S = RenderState;
	if (P.BlendDirty || Record.BlendMode != S.BlendMode)
	{
		P.BlendDirty = P.StateDirty = 1;
		S.BlendMode = Record.BlendMode;
	}
	// Blended modes that see through never write depth.
	if (Record.BlendMode == PSB_Alpha || Record.BlendMode == PSB_Additive || Record.BlendMode == PSB_AdditiveSorted)
		Record.Flags &= ~(DWORD)PSF_DepthWrite;
	const DWORD Changed = Record.Flags ^ S.Flags;
	if (P.DepthWriteDirty || (Changed & PSF_DepthWrite))
	{
		P.DepthWriteDirty = P.StateDirty = 1;
		S.Flags = (S.Flags & ~(DWORD)PSF_DepthWrite) | (Record.Flags & PSF_DepthWrite);
	}
	if (P.DepthTestDirty || (Changed & PSF_DepthTest))
	{
		P.DepthTestDirty = P.StateDirty = 1;
		S.Flags = (S.Flags & ~(DWORD)PSF_DepthTest) | (Record.Flags & PSF_DepthTest);
	}
	if (P.AlphaTestDirty || (Changed & PSF_AlphaTest) || Record.AlphaRef() != S.AlphaRef())
	{
		P.AlphaTestDirty = P.StateDirty = 1;
		S.Flags = (S.Flags & ~(DWORD)PSF_AlphaTest) | (Record.Flags & PSF_AlphaTest);
		S.SetAlphaRef(Record.AlphaRef());
	}
	S.Flags = (S.Flags & ~(DWORD)PSF_TwoSided) | (Record.Flags & PSF_TwoSided);
}

void FPSPRenderInterface::SetPendingTexture(INT Stage, FBaseTexture* Resource)
{
	if (Stage != 0 && Stage != 1)
		return;
	if (Stage == Pending.BoundStage && Resource != Pending.PendingTexture[Stage])
		Pending.BoundStage = -1;
	Pending.PendingTexture[Stage] = Resource;
}

void FPSPRenderInterface::SetPendingTextureFromMaterial(UBitmapMaterial* Material)
{
	SetPendingTexture(0, Material ? Material->GetRenderResource() : nullptr);
}

void FPSPRenderInterface::ForgetSentState()
{
	FPSPPendingState& P = Pending;
	P.StateDirty = P.BlendDirty = P.DepthWriteDirty = P.DepthTestDirty = P.AlphaTestDirty = 1;
	P.BoundStage = -1;
}

void FPSPRenderInterface::ResetPendingState()
{
	FPSPPendingState& P = Pending;
	ForgetSentState();
	P.RequestedStage = -1;
	P.PendingTexture[0] = P.PendingTexture[1] = nullptr;
	P.ForcedAlphaBlend = 0;
	RenderState.Flags &= ~(DWORD)(PSF_TextureMatrix | PSF_TwoSided);
}

// Binding.

void FPSPRenderInterface::BindGETexture(INT Stage)
{
	if (Stage != 0 && Stage != 1)
		return;
	FBaseTexture* Resource = Pending.PendingTexture[Stage];
	if (!Resource)
		return;
	Pending.BoundStage = Stage;
	PlatformGfxTexWrap(Resource->GetUClamp() ? GFX_CLAMP : GFX_REPEAT, Resource->GetVClamp() ? GFX_CLAMP : GFX_REPEAT);
	FTexture* TextureData = Resource->GetTextureInterface();
	UTexture* Texture = TextureData ? TextureData->GetUTexture() : nullptr;

	// A texture the cache holds: one call of its recorded bind list.
	const DWORD ListBase = DisplayListCache ? DisplayListCache->ListBase() : 0;
	if (Texture && Texture->CacheHandle && ListBase && DisplayListCache->HoldsList(*Texture->CacheHandle))
	{
		PlatformGfxCallList(ListBase + *Texture->CacheHandle);
		UPalette* Palette = Texture->GetPalette();
		if ((Texture->TextureFlags & TEXF_Changed) && Palette && GPSPDisplayListCache)
			if (DWORD Clut = GPSPDisplayListCache->ResolvePaletteAddress((INT)Palette->CacheHandle))
				PlatformGfxClutLoad(32, Clut);
		return;
	}

	// Any other texture: its mip 0 described as it lies in memory.
	const INT Format = GEFormatOf(Resource->GetFormat());
	if (!TextureData || Resource->GetNumMips() <= 0 || Format < 0)
		return;
	INT Width = Resource->GetWidth(), Height = Resource->GetHeight();
	const BYTE* Data = (const BYTE*)TextureData->GetRawTextureData(0);
	if (!Data || Width <= 0 || Height <= 0)
		return;
	INT BufferWidth = Width;
	if (Resource->GetFormat() == TF_P8 && BufferWidth < 16)
		BufferWidth = 16;
	else if (Resource->GetFormat() == TF_KvoP4 && Width < 32)
	{
		BufferWidth = 32;
		Height /= 32 / Width;
		if (Height < 1)
			Height = 1;
	}
	DWORD Address = PlatformAddr32(Data);
	const BYTE SourceFormat = Resource->GetFormat();
	const UBOOL Convert = GEDirectTexelCopyBytes(SourceFormat, 1) != 0;
	// A paletted texture narrower than the graphics engine's least buffer
	// width is read at that width: its rows are bound from a copy spaced
	// that far apart, or the engine would read them wrongly and past the
	// texture's bytes.
	const UBOOL Pad = SourceFormat == TF_P8 && GENarrow8RowsCopyBytes(Width, Height) != 0;
	if (Convert || Pad || (Address & 15))
	{
		// Texels in the engine's order are not the graphics engine's (RGB8,
		// RGB16, RGBA8 and RGBA7), and the graphics engine reads texels
		// only from 16-byte boundaries: such a mip is bound from a copy of
		// its own, made again whenever the texture changes. A texture's mip
		// tells how many bytes it holds; a resource made at run time, with
		// no texture behind it, holds what its own format and size take.
		FTextureMip* Mip = Texture ? Texture->GetMip(0) : nullptr;
		if (Texture && !Mip)
			return;
		const QWORD Held = Mip ? (QWORD)Mip->DataArray.Num : TextureMipCopyBytes(SourceFormat, Resource->GetWidth(), Resource->GetHeight());
		const QWORD Texels = (QWORD)Width * (QWORD)Height;
		if (Convert && (Texels > 0x1000000 || Held < GEDirectTexelSourceBytes(SourceFormat, Texels)))
			return;
		if (Pad && Held < Texels)
			return;
		const QWORD Bytes = Convert ? GEDirectTexelCopyBytes(SourceFormat, Texels) : Pad ? GENarrow8RowsCopyBytes(Width, Height)
																						 : Held;
		const QWORD CacheId = Resource->GetCacheId();
		const INT Revision = Resource->GetRevision();
		FPSPTexelCopy* Copy = dynamic_cast<FPSPTexelCopy*>(Resources.Find(CacheId));
		if (!Copy || Copy->Revision != Revision || Copy->Source != Data || Copy->Bytes != Bytes)
		{
			Copy = new (EC_EngineNew) FPSPTexelCopy();
			Copy->Texels = Bytes && Bytes <= 0x2000000 ? (BYTE*)AllocAligned(16, (DWORD)Bytes) : nullptr;
			if (!Copy->Texels)
			{
				EngineDelete(Copy);
				return;
			}
			if (Convert)
				ConvertTexelsForDirectBind(SourceFormat, Data, Texels, Copy->Texels);
			else if (Pad)
				CopyNarrow8Rows(Data, Width, Height, Copy->Texels);
			else
				memcpy(Copy->Texels, Data, (size_t)Bytes);
			Copy->Revision = Revision;
			Copy->Source = Data;
			Copy->Bytes = Bytes;
			Resources.Add(CacheId, Copy);
			if (Resources.Find(CacheId) != Copy)
				return;
		}
		Address = PlatformAddr32(Copy->Texels);
	}
	PlatformGfxTexImage(0, Width, Height, BufferWidth, Address);
	PlatformGfxTexMode(Format, 0, 0, 0);
	if ((Format == GFX_TPSM_T4 || Format == GFX_TPSM_T8) && !Pending.PaletteLoadOff && Texture)
	{
		UPalette* Palette = Texture->PaletteCopy ? Texture->PaletteCopy : Texture->GetPalette();
		if (Palette && Palette->Colors.Num > 0)
		{
			const INT Entries = Palette->Colors.Num < 256 ? Palette->Colors.Num : 256;
			if (Entries / 8 > 0)
				PlatformGfxClutLoad(Entries / 8, PlatformAddr32(Palette->Colors.GetData()));
		}
	}
}

// The commit.

void FPSPRenderInterface::ApplyGERenderState()
{
	FPSPPendingState& P = Pending;
	const FPSPRenderState& S = RenderState;
	if (P.RequestedStage >= 0 && P.RequestedStage != P.BoundStage)
		BindGETexture(P.RequestedStage);
	if (P.StateDirty)
	{
		P.StateDirty = 0;
		if (P.BlendDirty)
		{
			P.BlendDirty = 0;
			if (S.BlendMode == PSB_Opaque)
			{
				PlatformGfxEnable(GFX_DITHER);
				PlatformGfxDisable(GFX_BLEND);
			}
			else if (S.BlendMode <= PSB_KeepDestination)
			{
				PlatformGfxDisable(GFX_DITHER);
				SendGEBlendFunction(S.BlendMode);
				PlatformGfxEnable(GFX_BLEND);
			}
		}
		if (P.AlphaTestDirty)
		{
			P.AlphaTestDirty = 0;
			if (S.Flags & PSF_AlphaTest)
			{
				PlatformGfxEnable(GFX_ALPHA_TEST);
				// The test passes above the reference plus a margin; the
				// margin never carries past 255 into the mask.
				const INT Ref = S.AlphaRef();
				PlatformGfxAlphaFunc(GFX_GREATER, Ref + 10 < 255 ? Ref + 10 : 255, 0xFF);
			}
			else
				PlatformGfxDisable(GFX_ALPHA_TEST);
		}
		if (P.DepthTestDirty)
		{
			P.DepthTestDirty = 0;
			if (S.Flags & PSF_DepthTest)
			{
				PlatformGfxEnable(GFX_DEPTH_TEST);
				PlatformGfxDepthFunc(GFX_GEQUAL);
			}
			else
				PlatformGfxDisable(GFX_DEPTH_TEST);
		}
		if (P.DepthWriteDirty)
		{
			P.DepthWriteDirty = 0;
			PlatformGfxDepthMask((S.Flags & PSF_DepthWrite) ? 0 : 1);
		}
	}
	if (P.ForcedAlphaBlend)
	{
		PlatformGfxBlendFunc(GFX_BLEND_ADD, GFX_FACTOR_SRC_ALPHA, GFX_FACTOR_ONE_MINUS_SRC_ALPHA, 0, 0);
		PlatformGfxEnable(GFX_BLEND);
	}
	if ((S.Flags & PSF_TwoSided) || (CullMode != CM_Clockwise && CullMode != CM_CounterClockwise))
		PlatformGfxDisable(GFX_CULL_FACE);
	else
	{
		PlatformGfxEnable(GFX_CULL_FACE);
		PlatformGfxFrontFace(CullMode == CM_Clockwise ? GFX_COUNTER_CLOCKWISE : GFX_CLOCKWISE);
	}
	if (S.Flags & PSF_TextureMatrix)
	{
		PlatformGfxTexMapMode(GFX_MAP_MATRIX, 0, 1);
		PlatformGfxTexProjMapMode(GFX_PROJECT_UV);
		EmitGETextureMatrix(3, S);
	}
	else
		PlatformGfxTexMapMode(GFX_MAP_COORDS, 0, 1);
}

void FPSPRenderInterface::SetBlendMode(INT Mode)
{
	// The commit looks at the blend only while the state is marked dirty.
	RenderState.BlendMode = (BYTE)Mode;
	Pending.BlendDirty = Pending.StateDirty = 1;
}
