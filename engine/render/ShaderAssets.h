#pragma once
#include "engine/render/Material.h"
#include "engine/render/ShaderResource.h"

// Programmable shader assets. The program code is not kept on this
// platform: loading a shader reads its code file and drops the bytes; the
// shader objects only give the render device resources with cache ids and
// revisions, and keep their stored data for mesh code.

// A vertex shader program ("Shaders/<ShaderFile>.vso").
class UJexVertexShader : public UObject
{
	DECLARE_CLASS(UJexVertexShader, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/JexShaderProgramMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UJexVertexShader()
	{}
	// Reads (and drops) the code, then makes a new render resource.
	void PostLoad() override;
	// The render device uploads the resource again.
	void PostEditChange() override;
	void Destroy() override;
};

// A pixel shader program ("Shaders/<ShaderFile>.pso").
class UJexPixelShader : public UObject
{
	DECLARE_CLASS(UJexPixelShader, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/JexShaderProgramMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UJexPixelShader()
	{}
	void PostLoad() override;
	void PostEditChange() override;
	void Destroy() override;
};

// Passes of programs: one vertex and one pixel shader each.
class UJexShader : public UObject
{
	DECLARE_CLASS(UJexShader, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/JexShaderMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UJexShader()
	{}
};

// A 32-byte constant record of a pass (the script's, not read natively).
struct FJexShaderConstant
{
	BYTE Bytes[32];
};
struct FJexPassConstants
{
	TArray<FJexShaderConstant> Constants;
};
struct FJexPassTextures
{
	TArray<UMaterial*> Textures;
};

// A material drawn with a shader, with textures and constants per pass.
class UJexShaderMaterial : public URenderedMaterial
{
	DECLARE_CLASS(UJexShaderMaterial, URenderedMaterial, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/JexShaderMaterialMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UJexShaderMaterial()
	{}

	// With a shader: each per-pass array gets exactly its pass count of
	// entries (new ones empty at the end, surplus ones dropped from the end).
	void PostLoad() override;
	// The size of the largest pass texture (the first of equal areas); 0
	// without one.
	INT GetUSize() override;
	INT GetVSize() override;
	UBOOL RequiresSorting() override { return 0; }
	BYTE RequiredUVSets() override { return 255; }

private:
	UMaterial* LargestPassTexture();
};

// An editing object: one array of 32-bit values.
class UJexEditTexture : public UObject
{
	DECLARE_CLASS(UJexEditTexture, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/JexEditTextureMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UJexEditTexture()
	{}
};

// The code file a shader reads: "../Shaders/" (the data folder's
// Shaders folder), the name and the extension. False, with Out empty, when
// the name could reach outside that folder (a separator, a device or "..").
bool ShaderCodePath(FString& Out, const FString& ShaderFile, const TCHAR* Extension);
