#pragma once
#include "engine/render/Material.h"

// The render device's view of a picture (engine/render/TextureResource.h);
// materials only pass pointers to it along.
class FBaseTexture;

// Pixel formats of pictures (the value a bitmap's Format holds).
enum ETextureFormat : BYTE
{
	TF_P8 = 0,
	TF_RGBA7 = 1,
	TF_RGB16 = 2,
	TF_DXT1 = 3,
	TF_RGB8 = 4,
	TF_RGBA8 = 5,
	TF_DXT3 = 7,
	TF_DXT5 = 8,
	TF_L8 = 9,
	TF_G16 = 10,
	TF_RRRGGGBBB = 11,
	TF_A8 = 12,
	TF_AL8 = 13,
	TF_DXT1A = 14,
	TF_KvoRGBA32_4 = 15,
	TF_KvoRGBA32_8 = 16,
	TF_KvoP4 = 18,
};

// The display name of a format code ("?" for codes without a format).
const TCHAR* TextureFormatName(BYTE Format);

// The base of every material that is a picture.
class UBitmapMaterial : public URenderedMaterial
{
	DECLARE_CLASS(UBitmapMaterial, URenderedMaterial, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/BitmapMaterialMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UBitmapMaterial()
	{
		MaterialFlags |= MKF_Bitmap;
	}

	// UMaterial.
	INT GetUSize() override { return USize; }
	INT GetVSize() override { return VSize; }

	// The bitmap's own operations, in slot order.
	virtual FBaseTexture* GetRenderResource() { return nullptr; }
	// The frame to draw (a texture's current animation frame); the
	// renderer's draw-time argument is passed through untouched.
	virtual UBitmapMaterial* GetAnimatedFrame(void* DrawArgument)
	{
		(void)DrawArgument;
		return this;
	}
	virtual INT GetMipCount() { return 0; }
	virtual INT GetMemorySize() { return 0; }
	virtual const TCHAR* GetFormatName() { return TextureFormatName(Format); }
};

// Draws a texture render resource that lives outside the object system
// through the material path.
class UProxyBitmapMaterial : public UBitmapMaterial
{
	DECLARE_CLASS(UProxyBitmapMaterial, UBitmapMaterial, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/ProxyBitmapMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UProxyBitmapMaterial()
	{
		TextureResource = nullptr;
	}

	FBaseTexture* GetRenderResource() override { return TextureResource; }
	UBitmapMaterial* GetAnimatedFrame(void* DrawArgument) override
	{
		(void)DrawArgument;
		return this;
	}
};

// Draws Material with texture coordinates as its colours.
class UTexCoordMaterial : public URenderedMaterial
{
	DECLARE_CLASS(UTexCoordMaterial, URenderedMaterial, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/TexCoordMaterialMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UTexCoordMaterial()
	{}

	INT GetUSize() override { return Material ? Material->GetUSize() : 0; }
	INT GetVSize() override { return Material ? Material->GetVSize() : 0; }
	UBOOL CheckCircularReferences(FMaterialHistory& History) override { return CheckReferences(History, &Material, 1); }
	void CollectMaterialReferences(TArray<UMaterial**>& Slots) override
	{
		URenderedMaterial::CollectMaterialReferences(Slots);
		Slots.AddItem(&Material);
	}
};

// Stands for the vertices' own colours; recognised by its class.
class UVertexColor : public URenderedMaterial
{
	DECLARE_CLASS(UVertexColor, URenderedMaterial, UObject)
public:
	static const FNativeMemberList MemberList;
	UVertexColor() {}
};
