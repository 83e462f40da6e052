// Materials and textures recorded into the display-list cache. A texture
// gets one bind list, recorded the first time it is needed: its pixels and
// palette copied into the texture arena and its texture registers set. A
// material on recorded geometry is then a call of that list plus the few
// blend, depth and alpha-test words it asks for.
#include "core/base/Memory.h"
#include "engine/render/Material.h"
#include "engine/render/ShaderMaterials.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureLink.h"
#include "engine/render/TextureResource.h"
#include "core/base/CoreGlobals.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GfxStates.h"
#include "platform/graphics/GfxTextures.h"
#include "render_psp/DisplayListCache.h"
#include "render_psp/GETextureConvert.h"
#include "render_psp/PSPRenderState.h"

#include <cstring>

namespace
{
	// Texture flag: the pixels still wait for their conversion.
	constexpr DWORD TEXF_Unconverted = 0x400;
	// How deep combiners may nest inside each other's first material (a
	// cycle in a damaged package ends here).
	constexpr INT MAX_COMBINER_NESTING = 8;

	// A texture's format code as the graphics engine's texel format, or -1
	// for codes it cannot draw.
	INT GETextureFormat(BYTE Format)
	{
		switch (Format)
		{
		case TF_P8:
		case TF_KvoRGBA32_8:
			return GFX_TPSM_T8;
		case TF_RGBA7:
		case TF_RGB16:
		case TF_RGB8:
			return GFX_TPSM_5650;
		case TF_DXT1:
			return GFX_TPSM_DXT1;
		case TF_RGBA8:
			return GFX_TPSM_8888;
		case TF_DXT3:
			return GFX_TPSM_DXT3;
		case TF_DXT5:
			return GFX_TPSM_DXT5;
		case TF_KvoRGBA32_4:
		case TF_KvoP4:
			return GFX_TPSM_T4;
		default:
			return -1;
		}
	}

	// The row pitch (in texels) and rows the texture image is described
	// with: 8-bit indices need rows of at least 16 texels, 4-bit ones of
	// at least 32, narrower 4-bit textures folding rows together.
	void TextureBufferSize(BYTE Format, INT Width, INT& Height, INT& BufferWidth)
	{
		BufferWidth = Width;
		if (Format == TF_P8 || Format == TF_KvoRGBA32_8)
			BufferWidth = Width < 16 ? 16 : Width;
		else if ((Format == TF_KvoRGBA32_4 || Format == TF_KvoP4) && Width < 32 && Width > 0)
		{
			BufferWidth = 32;
			Height /= 32 / Width;
			if (Height < 1)
				Height = 1;
		}
	}

	// The texture a bitmap's render resource stands for (the bitmap itself
	// when it is a texture without one yet).
	UTexture* ResourceTexture(UBitmapMaterial* Bitmap)
	{
		if (!Bitmap)
			return nullptr;
		if (FBaseTexture* Resource = Bitmap->GetRenderResource())
			if (FTexture* Data = Resource->GetTextureInterface())
				if (UTexture* Texture = Data->GetUTexture())
					return Texture;
		return Cast<UTexture>(Bitmap);
	}

	UBOOL HasBindList(const UTexture* Texture)
	{
		return Texture && Texture->CacheHandle && *Texture->CacheHandle;
	}

	// The texture code's recorder: textures go to the global cache.
	class FCacheTextureRecorder : public FTextureLink
	{
	public:
		void RecordTexture(UTexture* Texture) override
		{
			if (GPSPDisplayListCache && GPSPDisplayListCache->AcceptsRecording())
				GPSPDisplayListCache->RecordTexture(Texture);
		}
		DWORD GetCacheAddress(UTexture* Texture) override { return Texture ? Texture->CacheCopy : 0; }
	};
	FCacheTextureRecorder CacheTextureRecorder;
} // namespace

void InstallCacheTextureRecorder()
{
	SetTextureLink(&CacheTextureRecorder);
}

// ---------------------------------------------------------------------------
// Materials.

UTexture* FPSPDisplayListCache::RecordMaterial(UMaterial* Material, FLOAT UScale, FLOAT VScale, DWORD* TransformBlock)
{
	FPSPRenderState State;
	State.Reset();
	if (TransformBlock)
		*TransformBlock = 0;
	FPSPRenderState Found = State;
	if (UMaterial* Bitmap = FindMaterialOfKind(Material, Found, MKF_Bitmap, 0.f))
	{
		if (UScale == 0.f || VScale == 0.f)
		{
			const DWORD Block = RecordTextureScaleOffsetBlock();
			if (TransformBlock)
				*TransformBlock = Block;
		}
		else
			PlatformGfxTexScale(UScale, VScale);
		UTexture* Bound = RecordTextureCall((UBitmapMaterial*)Bitmap, Found);
		RecordBlendState(Found);
		return Bound;
	}
	Found = State;
	if (UMaterial* Combiner = FindMaterialOfKind(Material, Found, MKF_Combiner, 0.f))
	{
		UTexture* Bound = nullptr;
		if (UMaterial* Bitmap = FindMaterialOfKind(((UCombiner*)Combiner)->Material1, Found, MKF_Bitmap, 0.f))
		{
			Bound = RecordTextureCall((UBitmapMaterial*)Bitmap, Found);
			RecordBlendState(Found);
		}
		return Bound;
	}
	Found = State;
	if (UShader* Shader = FindShaderMaterial(Material, Found))
		return RecordShaderMaterial(Shader, Found);
	// Particle materials and the rest record nothing.
	return nullptr;
}

UTexture* FPSPDisplayListCache::RecordTextureCall(UBitmapMaterial* Bitmap, FPSPRenderState& State)
{
	UTexture* Texture = Cast<UTexture>(Bitmap);
	if (!Texture)
		return nullptr;
	if (Texture->TextureFlags & TEXF_Alpha)
	{
		if (State.BlendMode == PSB_Opaque)
			State.BlendMode = PSB_Alpha;
	}
	else if (Texture->TextureFlags & TEXF_Masked)
	{
		State.Flags |= PSF_AlphaTest;
		State.SetAlphaRef(127);
		State.BlendMode = PSB_Opaque;
	}
	UTexture* Bound = ResourceTexture(Texture);
	if (HasBindList(Bound))
	{
		PlatformGfxTexWrap(Texture->UWrapMode == 1 ? GFX_CLAMP : GFX_REPEAT, Texture->VWrapMode == 1 ? GFX_CLAMP : GFX_REPEAT);
		RecordCall(*Bound->CacheHandle);
	}
	return Texture;
}

void FPSPDisplayListCache::RecordBlendState(FPSPRenderState& State)
{
	if (State.BlendMode == PSB_Opaque)
	{
		PlatformGfxDisable(GFX_BLEND);
		PlatformGfxEnable(GFX_DITHER);
	}
	else if (State.BlendMode <= PSB_KeepDestination)
	{
		SendGEBlendFunction(State.BlendMode);
		PlatformGfxEnable(GFX_BLEND);
		PlatformGfxDisable(GFX_DITHER);
		if (State.BlendMode == PSB_Alpha)
			State.Flags |= PSF_AlphaTest;
		if (State.BlendMode == PSB_Alpha || State.BlendMode == PSB_Additive || State.BlendMode == PSB_AdditiveSorted)
			State.Flags &= ~(DWORD)PSF_DepthWrite;
	}
	if (State.Flags & PSF_NoFog)
		PlatformGfxDisable(GFX_FOG);
	if (State.Flags & PSF_DepthWrite)
	{
		PlatformGfxDepthMask(0);
		PlatformGfxEnable(GFX_DEPTH_TEST);
		PlatformGfxDepthFunc((State.Flags & PSF_DepthTest) ? GFX_GEQUAL : GFX_ALWAYS);
	}
	else
	{
		PlatformGfxDepthMask(1);
		if (State.Flags & PSF_DepthTest)
		{
			PlatformGfxEnable(GFX_DEPTH_TEST);
			PlatformGfxDepthFunc(GFX_GEQUAL);
		}
		else
			PlatformGfxDisable(GFX_DEPTH_TEST);
	}
	if (State.Flags & PSF_AlphaTest)
	{
		PlatformGfxEnable(GFX_ALPHA_TEST);
		// The test passes above the reference plus a margin; the margin
		// never carries past 255 (which would wrap to a tiny reference).
		const INT Ref = State.AlphaRef();
		PlatformGfxAlphaFunc(GFX_GREATER, Ref + 10 < 255 ? Ref + 10 : 255, 0xFF);
	}
	else
		PlatformGfxDisable(GFX_ALPHA_TEST);
}

UTexture* FPSPDisplayListCache::RecordModifierTexture(UCombiner* Combiner, FPSPRenderState& State)
{
	for (INT Depth = 0; Combiner && Depth < MAX_COMBINER_NESTING; Depth++)
	{
		UMaterial* First = Combiner->Material1;
		if (UMaterial* Bitmap = FindMaterialOfKind(First, State, MKF_Bitmap, 0.f))
			return RecordTextureCall((UBitmapMaterial*)Bitmap, State);
		Combiner = (UCombiner*)FindMaterialOfKind(First, State, MKF_Combiner, 0.f);
	}
	return nullptr;
}

UShader* FPSPDisplayListCache::FindShaderMaterial(UMaterial* Material, FPSPRenderState& State)
{
	return (UShader*)FindMaterialOfKind(Material, State, MKF_Shader, 0.f);
}

UTexture* FPSPDisplayListCache::RecordShaderMaterial(UShader* Shader, FPSPRenderState& State)
{
	if (!Shader)
		return nullptr;
	const UBOOL UsesBase = Shader->BaseMaterial != nullptr;
	UMaterial* Inner = UsesBase ? Shader->BaseMaterial : Shader->GlowMaterial;
	// The texture's flags and the modifiers met on the way change this
	// copy; the blend state recorded is taken from it only for the glow
	// layer.
	FPSPRenderState Walked = State;
	UTexture* Bound = nullptr;
	UBOOL FoundBitmap = 0;
	if (UMaterial* Bitmap = FindMaterialOfKind(Inner, Walked, MKF_Bitmap, 0.f))
	{
		FoundBitmap = 1;
		Bound = RecordTextureCall((UBitmapMaterial*)Bitmap, Walked);
	}
	else
	{
		FPSPRenderState Search = Walked;
		if (UMaterial* Combiner = FindMaterialOfKind(Inner, Search, MKF_Combiner, 0.f))
		{
			Walked = Search;
			FoundBitmap = 1;
			Bound = RecordModifierTexture((UCombiner*)Combiner, Walked);
		}
	}
	if (!UsesBase && !FoundBitmap)
		return nullptr;
	FPSPRenderState& Blend = UsesBase ? State : Walked;
	switch (Shader->BlendMode)
	{
	case 1:
		Blend.Flags |= PSF_AlphaTest;
		break;
	case 0:
		if (UsesBase)
		{
			if (Shader->OpacityMaterial)
				Blend.BlendMode = PSB_Alpha;
		}
		else
			Blend.BlendMode = Shader->OpacityMaterial && Bound && (Bound->TextureFlags & TEXF_Alpha) ? PSB_Alpha : PSB_Additive;
		break;
	case 3:
		Blend.BlendMode = PSB_Additive;
		break;
	default:
		break;
	}
	RecordBlendState(Blend);
	return Bound;
}

// ---------------------------------------------------------------------------
// Textures.

void FPSPDisplayListCache::RecordTexture(UTexture* Texture)
{
	if (!Texture || HasBindList(Texture) || GETextureFormat(Texture->Format) < 0 || !AcceptsRecording())
		return;
	const UBOOL ByName = LinearLoadRecord;
	FString Name;
	if (ByName)
	{
		// While saving, textures of one full name share one copy.
		Name = FString(Texture->GetFullName());
		if (const FNamedTexture* First = TexturesByName.Find(Name))
		{
			Texture->OwnCacheCell = First->BindList;
			Texture->CacheHandle = &Texture->OwnCacheCell;
			Texture->CacheCopy = First->Copy;
			UPalette* Palette = Texture->GetPalette();
			if (Palette && First->PaletteReference)
				Palette->CacheHandle = First->PaletteReference;
			return;
		}
	}
	Texture->OwnCacheCell = 0;
	Texture->CacheHandle = &Texture->OwnCacheCell;
	const DWORD Offset = BeginList();
	if (!Offset)
		return;
	RecordTextureState(Texture);
	// A list that did not fit is dropped: the texture is bound directly.
	if (!EndList())
		return;
	Texture->OwnCacheCell = Offset;
	if (ByName)
	{
		UPalette* Palette = Texture->GetPalette();
		TexturesByName.Add(Name, FNamedTexture{Offset, Texture->CacheCopy, Palette ? Palette->CacheHandle : 0});
	}
}

void FPSPDisplayListCache::RecordTextureState(UTexture* Texture)
{
	if (!Texture)
		return;
	BYTE Format = Texture->Format;
	UBOOL Swizzled = 0;
	FTextureMip* Mip0 = Texture->GetMip(0);
	if (!Texture->CacheCopy && Mip0 && Mip0->DataArray.Num > 0)
	{
		// Mip 0 converted to the graphics engine's layout in a block of
		// its own, then copied into the texture arena. The texture's own
		// mips stay as loaded, for anything that binds them directly.
		const DWORD Bytes = (DWORD)Mip0->DataArray.Num;
		FGETextureMip Level{(BYTE*)GlobalAllocator->Malloc(Bytes, "GETexture"), Bytes, Mip0->USize, Mip0->VSize, 0};
		if (Level.Data)
		{
			memcpy(Level.Data, Mip0->DataArray.GetData(), Bytes);
			FGETextureData Data{Format, (BYTE)TextureFormatInfo(Format).MemoryBits, Texture->TextureFlags, 1, &Level};
			ConvertTextureForGE(Data);
			// A linear 8-bit level narrower than the least buffer width is
			// read 16 texels a row: its rows are copied that far apart.
			// A narrow level whose bytes do not cover its rows is not
			// recorded: it would be read past its copy.
			const bool Narrow8 = (Data.Format == TF_P8 || Data.Format == TF_KvoRGBA32_8) && !Level.Swizzled &&
				GENarrow8RowsCopyBytes(Level.USize, Level.VSize);
			const bool Covered = !Narrow8 || (QWORD)Level.USize * (QWORD)Level.VSize <= Level.DataBytes;
			const DWORD CopyBytes = Narrow8 ? (DWORD)GENarrow8RowsCopyBytes(Level.USize, Level.VSize) : Level.DataBytes;
			if (BYTE* Copy = Covered ? AllocTexture(CopyBytes) : nullptr)
			{
				if (Narrow8)
					CopyNarrow8Rows(Level.Data, Level.USize, Level.VSize, Copy);
				else
					memcpy(Copy, Level.Data, Level.DataBytes);
				Texture->CacheCopy = PlatformAddr32(Copy);
				Format = Data.Format;
				Swizzled = Level.Swizzled;
			}
			GlobalAllocator->Free(Level.Data);
		}
		Texture->TextureFlags &= ~TEXF_Unconverted;
	}
	else if (Texture->CacheCopy && Mip0)
	{
		// A copy made before (its list was dropped): laid out as the
		// conversion lays out such a level.
		const UBOOL Converted = !(Texture->TextureFlags & GE_TEXTURE_KEEP_DATA);
		if (Converted && (Format == TF_RGBA7 || Format == TF_RGB8))
			Format = TF_RGB16;
		Swizzled = Converted && GETextureLevelSwizzled(Format, Mip0->USize, Mip0->VSize);
	}
	const INT GEFormat = GETextureFormat(Format);
	if (!Texture->CacheCopy || GEFormat < 0)
		return;
	INT Width = Texture->USize, Height = Texture->VSize, BufferWidth = Width;
	if (Mip0)
	{
		Width = Mip0->USize;
		Height = Mip0->VSize;
	}
	TextureBufferSize(Format, Width, Height, BufferWidth);
	RecordTextureImage(Width, Height, BufferWidth, Texture->CacheCopy);
	PlatformGfxTexMode(GEFormat, 0, 0, Swizzled);
	if (GEFormat != GFX_TPSM_T4 && GEFormat != GFX_TPSM_T8)
		return;
	PlatformGfxClutMode(GFX_CLUT_8888, 0, 255, 0);
	UPalette* Palette = Texture->PaletteCopy ? Texture->PaletteCopy : Texture->GetPalette();
	if (!Palette)
		return;
	if (!Palette->CacheHandle)
	{
		// Room for the whole table the load reads, whatever the palette
		// holds: a short palette reads zeros past its colours, a long one
		// is cut to the table.
		const INT Entries = GEFormat == GFX_TPSM_T4 ? 16 : 256;
		const INT Copied = Palette->Colors.Num < Entries ? Palette->Colors.Num : Entries;
		BYTE* Copy = AllocTexture((DWORD)Entries * 4);
		INT Reference = 0;
		if (!Copy || !EncodeReference(PlatformAddr32(Copy), DLCREF_Texture, Reference))
			return;
		memset(Copy, 0, (size_t)Entries * 4);
		if (Copied > 0)
			memcpy(Copy, Palette->Colors.GetData(), (size_t)Copied * 4);
		Palette->CacheHandle = (DWORD)Reference;
	}
	if (DWORD Address = ResolvePaletteAddress((INT)Palette->CacheHandle))
		RecordClutLoad(GEFormat == GFX_TPSM_T4 ? 2 : 32, Address);
}
