#include "engine/actor/InfoActors.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/render/MaterialKindLink.h"
#include "engine/render/MaterialModifiers.h"
#include "engine/render/ShaderMaterials.h"
#include "engine/render/TexModifiers.h"
#include "engine/render/Texture.h"
#include "platform/graphics/GfxStates.h"
#include "platform/graphics/GfxTextures.h"
#include "render_psp/DisplayListCache.h"
#include "render_psp/PSPRenderInterface.h"

namespace
{
	// Material graphs are checked for cycles when they load; these bound
	// what a graph built some other way can make the translation walk.
	constexpr INT MAX_CHAIN_LENGTH = 64;
	constexpr INT MAX_NESTING = 8;

	UMaterial* InnerOf(UMaterial* Modifier)
	{
		return ((UModifier*)Modifier)->Material;
	}

	void SetFlag(DWORD& Flags, DWORD Bit, bool On)
	{
		Flags = On ? (Flags | Bit) : (Flags & ~Bit);
	}

	// A final blend's blend mode, its depth, alpha-test, face and fog bits
	// and its alpha reference.
	void TakeFinalBlend(FPSPRenderState& Record, const UFinalBlend* F)
	{
		Record.Flags |= PSF_FinalBlend;
		Record.BlendMode = F->FrameBufferBlending;
		SetFlag(Record.Flags, PSF_DepthWrite, (F->BlendFlags & UFinalBlend::bWriteDepth) != 0);
		SetFlag(Record.Flags, PSF_DepthTest, (F->BlendFlags & UFinalBlend::bTestDepth) != 0);
		SetFlag(Record.Flags, PSF_AlphaTest, (F->BlendFlags & UFinalBlend::bAlphaTest) != 0);
		SetFlag(Record.Flags, PSF_TwoSided, (F->BlendFlags & UFinalBlend::bTwoSided) != 0);
		SetFlag(Record.Flags, PSF_NoFog, (F->BlendFlags & UFinalBlend::bNoFog) != 0);
		Record.SetAlphaRef(F->AlphaRef);
	}

	// Texture scale and offset, both coordinates alike, recorded and kept
	// in the interface.
	void SetTexScaleOffset(FPSPRenderInterface& RI, FLOAT Scale, FLOAT Offset)
	{
		RI.TexScale[0] = RI.TexScale[1] = Scale;
		RI.TexOffset[0] = RI.TexOffset[1] = Offset;
		PlatformGfxTexScale(Scale, Scale);
		PlatformGfxTexOffset(Offset, Offset);
	}

	// The frame to bind: a texture's current animation frame at the
	// engine's clock, any other bitmap's own answer.
	UBitmapMaterial* CurrentFrame(UBitmapMaterial* Material, UObject* Viewport)
	{
		if (UTexture* Texture = Cast<UTexture>(Material))
			return Texture->Get(TextureClockNow(), Viewport);
		return Material->GetAnimatedFrame(Viewport);
	}

	void TranslateMaterial(FPSPRenderInterface& RI, UMaterial* Material, INT Depth);
	void TranslateCombiner(FPSPRenderInterface& RI, UCombiner* Combiner, const FPSPRenderState& Outer, INT Depth);

	// One material of a combiner: its bitmap bound and merged (answers
	// true), else a combiner below it translated in the same way.
	bool TranslateCombinerInput(FPSPRenderInterface& RI, UMaterial* Material, FPSPRenderState Record, BYTE ForcedBlend, INT Depth)
	{
		const FLOAT Time = RI.ViewportLevelTime();
		FPSPRenderState Found = Record;
		if (UMaterial* Bitmap = FindMaterialOfKind(Material, Found, MKF_Bitmap, Time))
		{
			if (ForcedBlend)
				Found.BlendMode = ForcedBlend;
			BindBitmapMaterial(RI, (UBitmapMaterial*)Bitmap, Found);
			MergeMaterialState(RI, Found);
			return true;
		}
		Found = Record;
		if (UMaterial* Inner = FindMaterialOfKind(Material, Found, MKF_Combiner, Time))
		{
			if (ForcedBlend)
				Found.BlendMode = ForcedBlend;
			TranslateCombiner(RI, (UCombiner*)Inner, Found, Depth + 1);
		}
		return false;
	}

	void TranslateCombiner(FPSPRenderInterface& RI, UCombiner* Combiner, const FPSPRenderState& Outer, INT Depth)
	{
		if (Depth > MAX_NESTING)
			return;
		const BYTE Op = Combiner->CombineOp;
		if (Op == 0 || Op == 1)
		{
			TranslateCombinerInput(RI, Op == 0 ? Combiner->Material1 : Combiner->Material2, Outer, 0, Depth);
			return;
		}
		// Two passes: the object once with the first material, through its
		// recorded list, and the caller's next draw with the second one
		// blended over it.
		if (TranslateCombinerInput(RI, Combiner->Material1, Outer, 0, Depth))
			RI.CallCachedList();
		FPSPRenderState Second = Outer;
		Second.BlendMode = PSB_LeaveAlone;
		TranslateCombinerInput(RI, Combiner->Material2, Second, PSB_LeaveAlone, Depth);
		switch (Op)
		{
		case 2:
			PlatformGfxBlendFunc(GFX_BLEND_ADD, GFX_FACTOR_COLOUR, GFX_FACTOR_FIX, 0, 0);
			break;
		case 3:
			PlatformGfxBlendFunc(GFX_BLEND_ADD, GFX_FACTOR_FIX, GFX_FACTOR_FIX, 0xFFFFFF, 0xFFFFFF);
			break;
		case 4:
			PlatformGfxBlendFunc(GFX_BLEND_SUBTRACT, GFX_FACTOR_FIX, GFX_FACTOR_FIX, 0xFFFFFF, 0xFFFFFF);
			break;
		default:
			PlatformGfxBlendFunc(GFX_BLEND_ADD, GFX_FACTOR_SRC_ALPHA, GFX_FACTOR_ONE_MINUS_SRC_ALPHA, 0, 0);
			break;
		}
		PlatformGfxEnable(GFX_BLEND);
	}

	// A particle material: its texture bound, then a record of its own
	// with the blend its code selects and no depth writes.
	void BindParticleMaterial(FPSPRenderInterface& RI, UMaterial* Material, FPSPRenderState& Record)
	{
		INT BlendCode = 0;
		UMaterial* Texture = nullptr;
		if (!MaterialKindLink->GetParticleDrawState(Material, BlendCode, Texture))
			return;
		RI.ParticleMaterialInUse = 1;
		if (Texture && (Texture->MaterialFlags & MKF_Bitmap))
		{
			UBitmapMaterial* Frame = CurrentFrame((UBitmapMaterial*)Texture, RI.Viewport);
			RI.SetPendingTextureFromMaterial(Frame);
			Record.Texture = Frame;
		}
		ApplyTextureMatrix(RI, Record);
		FPSPRenderState Fresh;
		Fresh.BlendMode = ParticleBlendMode(BlendCode);
		Fresh.Flags &= ~(DWORD)PSF_DepthWrite;
		RI.MergeRenderState(Fresh);
	}

	void TranslateMaterial(FPSPRenderInterface& RI, UMaterial* Material, INT Depth)
	{
		if (!Material || Depth > MAX_NESTING)
			return;
		const FLOAT Time = RI.ViewportLevelTime();
		FPSPRenderState Record;
		if (UMaterial* Bitmap = FindMaterialOfKind(Material, Record, MKF_Bitmap, Time))
		{
			BindBitmapMaterial(RI, (UBitmapMaterial*)Bitmap, Record);
			MergeMaterialState(RI, Record);
			return;
		}
		SetTexScaleOffset(RI, 1.f, 0.f);
		if (UMaterial* List = FindMaterialOfKind(Material, Record, MKF_Reserved8, Time))
		{
			TranslateMaterial(RI, MaterialKindLink->GetFirstListMaterial(List), Depth + 1);
			return;
		}
		if (UMaterial* Particle = FindMaterialOfKind(Material, Record, MKF_Particle, Time))
		{
			PlatformGfxDisable(GFX_FOG);
			BindParticleMaterial(RI, Particle, Record);
			return;
		}
		if (UMaterial* Combiner = FindMaterialOfKind(Material, Record, MKF_Combiner, Time))
			TranslateCombiner(RI, (UCombiner*)Combiner, Record, Depth);
	}
} // namespace

BYTE ParticleBlendMode(INT BlendCode)
{
	static const BYTE Modes[7] = {PSB_Alpha, PSB_Alpha, PSB_Modulate, PSB_Additive, PSB_Premultiplied, PSB_Subtract, PSB_AdditiveSorted};
	return BlendCode >= 0 && BlendCode < 7 ? Modes[BlendCode] : (BYTE)PSB_Alpha;
}

void FPSPRenderState::ApplyModifiers(UMaterial* Top, FLOAT Time)
{
	UBOOL SourceTaken = 0;
	INT Steps = 0;
	for (UMaterial* M = Top; M && (M->MaterialFlags & MKF_Modifier) && Steps < MAX_CHAIN_LENGTH; M = InnerOf(M), Steps++)
	{
		const DWORD Kind = M->MaterialFlags;
		if (Kind & MKF_TexModifier)
		{
			UTexModifier* T = (UTexModifier*)M;
			if (FMatrix* X = T->GetMatrix(Time))
			{
				Flags |= PSF_TextureMatrix;
				TextureMatrix = TextureMatrix * *X;
			}
			if (!SourceTaken && T->CoordSource != TCS_NoChange)
			{
				SourceTaken = 1;
				CoordSource = T->CoordSource;
				CoordCount = T->CoordCount;
				SetFlag(Flags, PSF_ProjectedCoords, (T->TexModifierFlags & UTexModifier::bProjectCoords) != 0);
				Flags |= PSF_TextureMatrix;
			}
		}
		else if (Kind & MKF_FinalBlend)
			TakeFinalBlend(*this, (UFinalBlend*)M);
		else if (Kind & MKF_ColorModifier)
		{
			UColorModifier* C = (UColorModifier*)M;
			Flags |= PSF_ColourModifier;
			SetFlag(Flags, PSF_ColourAlpha, (C->ColorFlags & UColorModifier::bColorBlendFlag) != 0);
			if (C->ColorFlags & UColorModifier::bColorTwoSided)
				Flags |= PSF_TwoSided;
			const BYTE Bytes[4] = {C->Color.R, C->Color.G, C->Color.B, C->Color.A};
			SetColour(Bytes);
		}
	}
}

UMaterial* FindMaterialOfKind(UMaterial* Material, FPSPRenderState& Record, DWORD KindBit, FLOAT Time)
{
	if (!Material)
		return nullptr;
	if (Material->MaterialFlags & KindBit)
		return Material;
	if (!(Material->MaterialFlags & MKF_Modifier))
		return nullptr;
	UMaterial* M = Material;
	for (INT Steps = 0; M && (M->MaterialFlags & MKF_Modifier); Steps++)
	{
		if (Steps >= MAX_CHAIN_LENGTH)
			return nullptr;
		M = InnerOf(M);
	}
	if (!M || !(M->MaterialFlags & KindBit))
		return nullptr;
	Record.ApplyModifiers(Material, Time);
	return M;
}

void BindBitmapMaterial(FPSPRenderInterface& RI, UBitmapMaterial* Material, FPSPRenderState& Record)
{
	if (UTexture* Texture = Cast<UTexture>(Material))
	{
		if (Texture->TextureFlags & TEXF_Mirror)
			Record.Flags |= PSF_TwoSided;
		if (Texture->TextureFlags & TEXF_Alpha)
		{
			if (Record.BlendMode == PSB_Opaque)
				Record.BlendMode = PSB_Alpha;
		}
		else if (Texture->TextureFlags & TEXF_Masked)
		{
			Record.Flags |= PSF_AlphaTest;
			Record.SetAlphaRef(127);
			Record.BlendMode = PSB_Opaque;
		}
	}
	UBitmapMaterial* Frame = CurrentFrame(Material, RI.Viewport);
	RI.SetPendingTextureFromMaterial(Frame);
	Record.Texture = Frame;
	ApplyTextureMatrix(RI, Record);
}

void MergeMaterialState(FPSPRenderInterface& RI, FPSPRenderState& Record)
{
	RI.MergeRenderState(Record);
	if (Record.Flags & PSF_NoFog)
		PlatformGfxDisable(GFX_FOG);
}

void ApplyTextureMatrix(FPSPRenderInterface& RI, const FPSPRenderState& Record)
{
	const FLOAT S = RI.TexCoord16 ? 64.f : 1.f;
	const FLOAT O = RI.TexCoord16 ? -32.f : 0.f;
	if (!(Record.Flags & PSF_TextureMatrix) || Record.CoordSource != 0)
	{
		RI.RenderState.Flags &= ~(DWORD)PSF_TextureMatrix;
		SetTexScaleOffset(RI, S, O);
		return;
	}
	FMatrix Scale = IdentityMatrix, Translate = IdentityMatrix;
	Scale.M[0][0] = Scale.M[1][1] = S;
	Scale.M[2][2] = 0.f;
	Translate.M[3][0] = Translate.M[3][1] = O;
	Translate.M[3][2] = 1.f;
	RI.RenderState.Flags |= PSF_TextureMatrix;
	RI.RenderState.TextureMatrix = (Scale * Translate) * Record.TextureMatrix;
}

// The render interface's material operations.

UBOOL FPSPRenderInterface::PatchCachedTextureBlock(UMaterial* Material, DWORD ListOffset)
{
	// The bitmap itself, or the first one past a chain of modifiers (whose
	// transforms the state takes); anything else has no texture.
	FPSPRenderState State;
	State.Reset();
	auto* Bitmap = (UBitmapMaterial*)FindMaterialOfKind(Material, State, MKF_Bitmap, ViewportLevelTime());
	if (!Bitmap)
		return 0;
	const DWORD Block = Bitmap->CachedTextureBlock;
	if (Block && (State.Flags & PSF_TextureMatrix) && State.CoordSource == 0)
	{
		// The recorded coordinates are (t + 32) / 64: the block's scale and
		// offset undo that around the material's own.
		const FMatrix& M = State.TextureMatrix;
		PatchGETextureScale(ListOffset + Block, M.M[0][0] * 64.f, M.M[1][1] * 64.f);
		PatchGETextureOffset(ListOffset + Block, M.M[2][0] - 32.f, M.M[2][1] - 32.f);
	}
	return 1;
}

void FPSPRenderInterface::SetMaterial(UMaterial* Material)
{
	TranslateMaterial(*this, Material, 0);
}

UBOOL FPSPRenderInterface::SetCanvasMaterial(UMaterial* Material)
{
	FPSPRenderState Record;
	UBitmapMaterial* Bitmap = nullptr;
	if (Material && (Material->MaterialFlags & MKF_FinalBlend))
	{
		// Over a texture or any other bitmap: the canvas's lines are a
		// final blend over a proxy of a white texel.
		UFinalBlend* Blend = (UFinalBlend*)Material;
		UMaterial* Inner = Blend->Material;
		if (!Inner || !(Inner->MaterialFlags & MKF_Bitmap))
			return 0;
		Bitmap = (UBitmapMaterial*)Inner;
		// The merge takes no fog bit: the canvas keeps the fog as it is.
		TakeFinalBlend(Record, Blend);
	}
	else if (!(Bitmap = Cast<UTexture>(Material)))
		return 0;
	if (UTexture* Texture = Cast<UTexture>(Bitmap))
	{
		if (Texture->TextureFlags & TEXF_Alpha)
		{
			if (Record.BlendMode == PSB_Opaque)
				Record.BlendMode = PSB_Alpha;
		}
		else if (Texture->TextureFlags & TEXF_Masked)
			Record.Flags |= PSF_AlphaTest;
	}
	Record.Texture = Bitmap;
	SetPendingTexture(0, Bitmap->GetRenderResource());
	TexOffset[0] = TexOffset[1] = 0.f;
	PlatformGfxTexOffset(0.f, 0.f);
	MergeRenderState(Record);
	return 1;
}

FLOAT FPSPRenderInterface::ViewportLevelTime()
{
	AActor* Actor = Viewport ? ClientLink->GetViewportActor(Viewport) : nullptr;
	ALevelInfo* Level = Actor ? Actor->Level : nullptr;
	return Level ? Level->TimeSeconds : 0.f;
}
