#pragma once
#include "core/math/Vector.h"
#include "engine/render/BitmapMaterial.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/TextureResource.h"

class AActor;

// What the render interface's render-target query fills: the target's
// cache id, revision and size, and three values of its own.
struct FRenderTargetInfo
{
	QWORD CacheId = 0;
	INT Revision = 0;
	INT Width = 0;
	INT Height = 0;
	INT Values[3] = {};
};

// A texture the scene draws into, sized and named by the render interface.
// Until the interface supplies a target, and whenever it cannot, every
// value is 0.
class FRenderTargetResource : public FBaseTexture, public FRenderTarget
{
public:
	FRenderTargetInfo Info;

	QWORD GetCacheId() override { return Info.CacheId; }
	INT GetRevision() override { return Info.Revision; }
	void* GetRenderTargetInterface() override { return static_cast<FRenderTarget*>(this); }
	INT GetWidth() override { return Info.Width; }
	INT GetHeight() override { return Info.Height; }
	INT GetFirstMip() override { return Info.Values[0]; }
	INT GetNumMips() override { return Info.Values[1]; }
	BYTE GetFormat() override { return (BYTE)Info.Values[2]; }
	BYTE GetUClamp() override { return 1; }
	BYTE GetVClamp() override { return 1; }
};

// A bitmap whose picture is ShadowActor seen from a light: each request for
// its current frame renders the actor alone into the material's render
// target from LightDistance along LightDirection, with the viewing
// actor's camera put back afterwards.
class UShadowBitmapMaterial : public UBitmapMaterial
{
	DECLARE_CLASS(UShadowBitmapMaterial, UBitmapMaterial, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/ShadowBitmapMaterialMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// Either bit answers the stand-by material.
	static constexpr DWORD ShadowInvalidBits = 0x2 | 0x4;
	// The viewing player's render mode during the render, and the view
	// flag the render clears.
	static constexpr INT ShadowRenderMode = 36;
	static constexpr DWORD ShadowClearedShowFlag = 0x20000000;

	UShadowBitmapMaterial()
	{
		MaterialFlags |= 0x4;
	}

	void Destroy() override;
	FBaseTexture* GetRenderResource() override { return RenderTarget; }
	// The render, with the viewport of the frame being drawn.
	UBitmapMaterial* GetAnimatedFrame(void* Viewport) override;
};
