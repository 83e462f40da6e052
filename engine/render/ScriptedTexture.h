#pragma once
#include "engine/render/BitmapMaterial.h"

// A picture that script draws at run time. On this platform only its
// sizing works: it keeps its size, clamps and a revision counter, its
// drawing natives read their operands and draw nothing, and it never has a
// render resource, so the render device finds no pixels to upload.
class UScriptedTexture : public UBitmapMaterial
{
	DECLARE_CLASS(UScriptedTexture, UBitmapMaterial, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/ScriptedTextureMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UScriptedTexture()
	{
		MaterialFlags |= MKF_Bitmap;
		RenderResource = nullptr;
	}

	// UObject.
	void Destroy() override;
	// Sizes become the clamps, and the revision rises.
	void PostEditChange() override;
	// UMaterial.
	UBOOL RequiresSorting() override { return 0; }
	UBOOL IsTranslucent() override { return 0; }
	// UBitmapMaterial: no resource, and one frame (itself).
	FBaseTexture* GetRenderResource() override { return nullptr; }

	// Sizes and clamps Width by Height, log2 sizes rounded up.
	void SetSize(INT Width, INT Height);

	DECLARE_NATIVE(execSetSize)
	DECLARE_NATIVE(execTextSize)
	DECLARE_NATIVE(execDrawText)
	DECLARE_NATIVE(execDrawTile)
	DECLARE_NATIVE(execDrawPortal)
};
