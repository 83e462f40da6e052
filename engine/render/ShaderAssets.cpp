/*
 * Loads shader programs and fits the per-pass data of shader materials to their shader. Vertex and
 * pixel shaders share two templates: PostLoad runs LoadShaderProgram, which takes its path from
 * ShaderCodePath and replaces the render resource, and Destroy frees that resource. Between the
 * two, PostEditChange only raises the resource's revision. A shader material sizes its arrays once
 * at load, while its width and height are searched for again on each call.
 */
#include "engine/render/ShaderAssets.h"
#include "core/base/OutputDevice.h"
#include "core/files/FileManager.h"

IMPLEMENT_CLASS(UJexVertexShader, "Engine", "JexVertexShader", 0)
IMPLEMENT_CLASS(UJexPixelShader, "Engine", "JexPixelShader", 0)
IMPLEMENT_CLASS(UJexShader, "Engine", "JexShader", 0)
IMPLEMENT_CLASS(UJexShaderMaterial, "Engine", "JexShaderMaterial", 0)
IMPLEMENT_CLASS(UJexEditTexture, "Engine", "JexEditTexture", 0)

#define NATIVE_MEMBER_CLASS UJexVertexShader
#define NATIVE_MEMBER_NAME "JexVertexShader"
#define NATIVE_MEMBER_FILE "engine/render/JexShaderProgramMembers.inc"
#include "core/object/NativeMemberRows.inc"
#undef NATIVE_MEMBER_CLASS
#undef NATIVE_MEMBER_NAME

#define NATIVE_MEMBER_CLASS UJexPixelShader
#define NATIVE_MEMBER_NAME "JexPixelShader"
#define NATIVE_MEMBER_FILE "engine/render/JexShaderProgramMembers.inc"
#include "core/object/NativeMemberRows.inc"
#undef NATIVE_MEMBER_CLASS
#undef NATIVE_MEMBER_NAME

#define NATIVE_MEMBER_CLASS UJexShader
#define NATIVE_MEMBER_NAME "JexShader"
#define NATIVE_MEMBER_FILE "engine/render/JexShaderMembers.inc"
#include "core/object/NativeMemberRows.inc"
#undef NATIVE_MEMBER_CLASS
#undef NATIVE_MEMBER_NAME

#define NATIVE_MEMBER_CLASS UJexShaderMaterial
#define NATIVE_MEMBER_NAME "JexShaderMaterial"
#define NATIVE_MEMBER_FILE "engine/render/JexShaderMaterialMembers.inc"
#include "core/object/NativeMemberRows.inc"
#undef NATIVE_MEMBER_CLASS
#undef NATIVE_MEMBER_NAME

#define NATIVE_MEMBER_CLASS UJexEditTexture
#define NATIVE_MEMBER_NAME "JexEditTexture"
#define NATIVE_MEMBER_FILE "engine/render/JexEditTextureMembers.inc"
#include "core/object/NativeMemberRows.inc"

bool ShaderCodePath(FString& Out, const FString& ShaderFile, const TCHAR* Extension)
{
	Out = FString();
	// InStr gives a position, so 0 or more means found. "Skin" passes and with ".vso" becomes
	// "../Shaders/Skin.vso"; "a/b", "C:x" and even "a..b" are refused.
	if (ShaderFile.InStr("/") >= 0 || ShaderFile.InStr("\\") >= 0 || ShaderFile.InStr(":") >= 0 || ShaderFile.InStr("..") >= 0)
		return false;
	Out = FString::Printf("%s%s%s%s%s%s%s", "", "..", "/", "Shaders", "/", *ShaderFile, Extension);
	return true;
}

namespace
{
	// Reads the program's code file and drops the bytes (a missing file
	// leaves nothing), then replaces the render resource with a new one.
	template<class TShader, class TResource> void LoadShaderProgram(TShader* Shader, const TCHAR* Extension)
	{
		FString Path;
		if (ShaderCodePath(Path, Shader->ShaderFile, Extension))
		{
			LoadFileToArray(Shader->Code, *Path);
			if (Shader->RenderShader)
				Shader->RenderShader->Revision++;
		}
		else
			GlobalWarn->Logf("Shader %s: its file name \"%s\" is refused", Shader->GetName(), *Shader->ShaderFile);
		// Reached on both branches: a refused name also ends with empty code and still gets a
		// render resource.
		Shader->Code.Empty();
		DeleteShaderResource(Shader->RenderShader);
		Shader->RenderShader = TResource::Create(Shader);
		// Create returns null when the allocation fails. A new resource starts at revision 1 and
		// so leaves here at 2.
		if (Shader->RenderShader)
			Shader->RenderShader->Revision++;
	}

	// More passes than any shader has: a damaged count.
	constexpr INT MAX_SHADER_PASSES = 64;

	template<class TShader> void DestroyShaderProgram(TShader* Shader)
	{
		// Deleting accepts null, so a shader that never loaded can be destroyed. The cleared
		// pointer makes a later PostEditChange do nothing.
		DeleteShaderResource(Shader->RenderShader);
		Shader->RenderShader = nullptr;
	}

	// Gives Entries exactly Count entries: new empty ones at the end, or the
	// ones past Count dropped.
	template<class T> void ResizeEntries(TArray<T>& Entries, INT Count)
	{
		// With Count 3, five entries lose indexes 3 and 4, and a single entry gains two. Count
		// must not be negative, which the caller checks first.
		if (Entries.Num > Count)
			Entries.Remove(Count, Entries.Num - Count);
		// Placement new runs T's constructor in the added slot, so the array inside each new entry
		// starts out valid and empty.
		while (Entries.Num < Count)
			new (Entries.AddNew()) T();
	}
}

void UJexVertexShader::PostLoad()
{
	UObject::PostLoad();
	// The resource type has to be named, as it cannot be deduced from the arguments.
	LoadShaderProgram<UJexVertexShader, FVertexShader>(this, ".vso");
}

void UJexVertexShader::PostEditChange()
{
	if (RenderShader)
		RenderShader->Revision++;
}

void UJexVertexShader::Destroy()
{
	DestroyShaderProgram(this);
	UObject::Destroy();
}

void UJexPixelShader::PostLoad()
{
	UObject::PostLoad();
	LoadShaderProgram<UJexPixelShader, FPixelShader>(this, ".pso");
}

void UJexPixelShader::PostEditChange()
{
	if (RenderShader)
		RenderShader->Revision++;
}

void UJexPixelShader::Destroy()
{
	DestroyShaderProgram(this);
	UObject::Destroy();
}

void UJexShaderMaterial::PostLoad()
{
	UMaterial::PostLoad();
	if (!Shader)
		return;
	// Counts from 0 to 64 are accepted. The check comes before any resizing, so a refused count
	// leaves all three arrays at their loaded lengths.
	if (Shader->PassCount < 0 || Shader->PassCount > MAX_SHADER_PASSES)
	{
		GlobalWarn->Logf("Shader material %s: its shader's pass count %d is refused", GetName(), Shader->PassCount);
		return;
	}
	ResizeEntries(PassTextures, Shader->PassCount);
	ResizeEntries(PassConstants1, Shader->PassCount);
	ResizeEntries(PassConstants2, Shader->PassCount);
}

UMaterial* UJexShaderMaterial::LargestPassTexture()
{
	UMaterial* Largest = nullptr;
	SQWORD LargestArea = 0;
	for (INT Pass = 0; Pass < PassTextures.Num; Pass++)
		for (INT i = 0; i < PassTextures[Pass].Textures.Num; i++)
			if (UMaterial* Texture = PassTextures[Pass].Textures[i])
			{
				// The cast comes before the multiplication, so the product is 64-bit; 65536 by
				// 65536 would not fit in an INT.
				const SQWORD Area = (SQWORD)Texture->GetUSize() * Texture->GetVSize();
				// The null test lets a first texture of area 0 be chosen. After that only a
				// greater area wins: 256 x 256 stays ahead of a later 512 x 128, both being 65536.
				if (!Largest || Area > LargestArea)
				{
					Largest = Texture;
					LargestArea = Area;
				}
			}
	return Largest;
}

INT UJexShaderMaterial::GetUSize()
{
	// Both sizes come from the same texture. With 512 x 64 and 128 x 128 in the passes the answer
	// is 512 x 64, not a mix of the larger sides.
	UMaterial* Texture = LargestPassTexture();
	return Texture ? Texture->GetUSize() : 0;
}

INT UJexShaderMaterial::GetVSize()
{
	UMaterial* Texture = LargestPassTexture();
	return Texture ? Texture->GetVSize() : 0;
}
