/*
 * Turns a material and a set of old polygon flags into a shader that draws the same way. An
 * environment map is looked for first and leads to a reflecting shader; otherwise the first
 * matching row of a rule table fills the shader's slots. The generated name is the key: a shader
 * already found under it is returned unchanged, so repeated calls share one object.
 */
#include "engine/render/PolyFlagShaders.h"
#include "core/containers/CString.h"
#include "engine/render/BitmapMaterial.h"
#include "engine/render/ShaderMaterials.h"
#include "engine/render/TexModifiers.h"
#include "engine/render/TextureLink.h"

namespace
{
	// Flags of the objects the converter makes.
	constexpr DWORD DerivedObjectFlags = 0x80004;
	constexpr INT DerivedNameSize = 256;

	template<class T> T* NewDerived(UObject* Outer, const TCHAR* Name)
	{
		return (T*)UObject::ConstructObject(T::GetClassObject(), Outer, FName(Name, FNAME_Add), DerivedObjectFlags);
	}

	// The shiny shader of a texture with an environment map.
	UMaterial* DeriveShiny(UMaterial* Texture, UBitmapMaterial* EnvMap, BYTE EnvMapType, DWORD PolyFlags)
	{
		const bool Alpha = (PolyFlags & CPF_AlphaTexture) != 0;
		TCHAR Name[DerivedNameSize];
		// A texture named Wall gives Wall_Shiny, or Wall_ConstShiny_Alpha with the alpha flag.
		FormatToBufferSized(Name, DerivedNameSize, "%s_%sShiny%s", Texture->GetName(), Alpha ? "Const" : "", Alpha ? "_Alpha" : "");
		if (UShader* Found = FindObject<UShader>(ANY_PACKAGE, Name))
			return Found;
		TCHAR CoordsName[DerivedNameSize];
		// Named after the environment map alone, so the textures that reflect the same map share
		// one coordinate object.
		FormatToBufferSized(CoordsName, DerivedNameSize, "%s_EnvMapCoords", EnvMap->GetName());
		UTexEnvMap* Coords = FindObject<UTexEnvMap>(ANY_PACKAGE, CoordsName);
		if (!Coords)
		{
			Coords = NewDerived<UTexEnvMap>(EnvMap->GetOuter(), CoordsName);
			// Types 0 and 1 trade places between the two numberings; any other value leaves the
			// new object's default.
			if (EnvMapType == 0)
				Coords->EnvMapType = 1;
			else if (EnvMapType == 1)
				Coords->EnvMapType = 0;
			Coords->Material = EnvMap;
		}
		UShader* Shader = NewDerived<UShader>(Texture->GetOuter(), Name);
		Shader->BaseMaterial = Texture;
		Shader->ReflectionMaterial = Coords;
		if (Alpha)
			Shader->OpacityMaterial = Texture;
		else
			Shader->ReflectionMask = Texture;
		return Shader;
	}

	struct FPolyFlagRule
	{
		DWORD Bit;
		const TCHAR* Format;
		bool Base, Opacity, Glow;
		BYTE BlendMode;
	};
	// The first rule whose bit is set decides.
	constexpr FPolyFlagRule PolyFlagRules[] = {
		{CPF_Unlit, "%s_Unlit%s", false, false, true, 0},
		{CPF_AlphaTexture, "%s_Alpha%s", true, true, false, 0},
		{CPF_Masked, "%s_Masked%s", true, true, false, 1},
		{CPF_Modulated, "%s_Modulated%s", true, false, false, 2},
		{CPF_Translucent, "%s_Translucent%s", true, false, false, 3},
		{CPF_TwoSided, "%s_Two%s", true, false, false, 0},
	};
}

UMaterial* DeriveMaterialFromPolyFlags(UMaterial* Material, DWORD PolyFlags)
{
	if (!Material)
		return nullptr;
	BYTE EnvMapType = 0;
	if (UBitmapMaterial* EnvMap = TextureLink->GetEnvironmentMap(Material, EnvMapType))
		return DeriveShiny(Material, EnvMap, EnvMapType, PolyFlags);
	const bool TwoSided = (PolyFlags & CPF_TwoSided) != 0;
	// Order matters: with both CPF_Unlit and CPF_Masked set, the unlit row wins and the material
	// goes into the glow slot alone. Two-sidedness is the exception, since it is applied below
	// whichever row matched. Wall with CPF_Masked and CPF_TwoSided becomes Wall_MaskedTwoSided.
	for (const FPolyFlagRule& Rule : PolyFlagRules)
	{
		if (!(PolyFlags & Rule.Bit))
			continue;
		TCHAR Name[DerivedNameSize];
		// The two-sided rule's name is "_Two" followed by the suffix, which
		// that rule always has.
		FormatToBufferSized(Name, DerivedNameSize, Rule.Format, Material->GetName(), TwoSided ? "TwoSided" : "");
		if (UShader* Found = FindObject<UShader>(ANY_PACKAGE, Name))
			return Found;
		UShader* Shader = NewDerived<UShader>(Material->GetOuter(), Name);
		if (Rule.Base)
			Shader->BaseMaterial = Material;
		if (Rule.Opacity)
			Shader->OpacityMaterial = Material;
		if (Rule.Glow)
			Shader->GlowMaterial = Material;
		if (Rule.BlendMode)
			Shader->BlendMode = Rule.BlendMode;
		if (TwoSided)
			Shader->ShaderFlags |= UShader::bDoubleSided;
		else
			Shader->ShaderFlags &= ~UShader::bDoubleSided;
		return Shader;
	}
	return Material;
}
