// Shaders derived from a material and the polygon flags of meshes stored
// in the older form: names, settings, reuse and the shiny path of textures
// with an environment map.
#include "engine/render/BitmapMaterial.h"
#include "engine/render/PolyFlagShaders.h"
#include "engine/render/ShaderMaterials.h"
#include "engine/render/TexModifiers.h"
#include "engine/render/TextureLink.h"
#include "tests/engine/render/MaterialFixture.h"

#include <gtest/gtest.h>

namespace
{
	// Stands for the texture code: Shiny answers EnvMap with EnvType.
	struct FShinyTextures : public FTextureLink
	{
		UMaterial* Shiny = nullptr;
		UBitmapMaterial* EnvMap = nullptr;
		BYTE EnvType = 0;
		UBitmapMaterial* GetEnvironmentMap(UMaterial* Material, BYTE& EnvMapType) override
		{
			// Any other material gets null, and EnvMapType is left as the caller set it.
			if (Material != Shiny)
				return nullptr;
			EnvMapType = EnvType;
			return EnvMap;
		}
	};

	struct PolyFlagShaders : public testing::Test
	{
		UPackage* Pkg = nullptr;
		UProxyBitmapMaterial* Wall = nullptr;
		void SetUp() override
		{
			Pkg = StartMaterialTest();
			Wall = NewMaterial<UProxyBitmapMaterial>(Pkg, "Wall");
		}
		void TearDown() override
		{
			// The link may point at an object local to the test body, which is gone by the time
			// TearDown runs, so it is cleared before anything else.
			SetTextureLink(nullptr);
			StopMaterialTest();
		}
	};
}

TEST_F(PolyFlagShaders, FirstMatchingRuleNamesAndSetsTheShader)
{
	// Where several bits are set, the rows show which rule wins: 0x400000 over 0x2 and 0x4, 0x1000
	// over 0x2, 0x2 over 0x40, and 0x40 over 0x4. Bit 0x100 is separate: it adds TwoSided to the
	// name and sets bDoubleSided, and alone it gives the name TwoTwoSided.
	const struct
	{
		DWORD Flags;
		const TCHAR* Name;
		bool Base, Opacity, Glow;
		BYTE BlendMode;
		bool DoubleSided;
	} Cases[] = {
		{0x104, "Wall_TranslucentTwoSided", true, false, false, 3, true},
		{0x100, "Wall_TwoTwoSided", true, false, false, 0, true},
		{0x400000 | 0x2 | 0x4, "Wall_Unlit", false, false, true, 0, false},
		{0x1000 | 0x2, "Wall_Alpha", true, true, false, 0, false},
		{0x2 | 0x40, "Wall_Masked", true, true, false, 1, false},
		{0x40 | 0x4 | 0x100, "Wall_ModulatedTwoSided", true, false, false, 2, true},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		UShader* S = Cast<UShader>(DeriveMaterialFromPolyFlags(Wall, C.Flags));
		ASSERT_NE(S, nullptr);
		EXPECT_STREQ(S->GetName(), C.Name);
		EXPECT_EQ(S->GetOuter(), Pkg);
		EXPECT_EQ(S->BaseMaterial, C.Base ? Wall : nullptr);
		EXPECT_EQ(S->OpacityMaterial, C.Opacity ? Wall : nullptr);
		EXPECT_EQ(S->GlowMaterial, C.Glow ? Wall : nullptr);
		EXPECT_EQ(S->BlendMode, C.BlendMode);
		EXPECT_EQ((S->ShaderFlags & UShader::bDoubleSided) != 0, C.DoubleSided);
		EXPECT_EQ(DeriveMaterialFromPolyFlags(Wall, C.Flags), S) << "the same pair gives the same shader";
	}
	// Without a matching rule no shader is made and the material itself comes back.
	EXPECT_EQ(DeriveMaterialFromPolyFlags(Wall, 0), Wall);
	EXPECT_EQ(DeriveMaterialFromPolyFlags(Wall, 0x8 | 0x10000), Wall) << "other bits are ignored";
	EXPECT_EQ(DeriveMaterialFromPolyFlags(nullptr, 0x104), nullptr);
}

TEST_F(PolyFlagShaders, AnExistingShaderIsAnsweredUnchanged)
{
	// The name is the one that flag 0x2 leads to for Wall. Blend mode 5 differs from the 1 this
	// rule sets, so any rewrite of the found shader would show.
	UShader* Existing = NewMaterial<UShader>(Pkg, "Wall_Masked");
	Existing->BlendMode = 5;
	EXPECT_EQ(DeriveMaterialFromPolyFlags(Wall, 0x2), Existing);
	EXPECT_EQ(Existing->BlendMode, 5);
	EXPECT_EQ(Existing->BaseMaterial, nullptr);
}

TEST_F(PolyFlagShaders, TexturesWithAnEnvironmentMapGetAShinyShader)
{
	FShinyTextures Textures;
	// The environment map lives in a package of its own, which shows that the coordinate modifier
	// is placed beside the map and not beside the wall.
	UPackage* EnvPkg = UObject::CreatePackage(nullptr, "EnvMaps");
	Textures.Shiny = Wall;
	Textures.EnvMap = NewMaterial<UProxyBitmapMaterial>(EnvPkg, "Chrome");
	SetTextureLink(&Textures);

	// For a texture without an environment map, 0x104 gives Wall_TranslucentTwoSided, so the map
	// is looked up before the flag rules apply.
	UShader* S = Cast<UShader>(DeriveMaterialFromPolyFlags(Wall, 0x104));
	ASSERT_NE(S, nullptr);
	EXPECT_STREQ(S->GetName(), "Wall_Shiny") << "the other bits are ignored on this path";
	EXPECT_EQ(S->BaseMaterial, Wall);
	EXPECT_EQ(S->ReflectionMask, Wall);
	EXPECT_EQ(S->OpacityMaterial, nullptr);
	UTexEnvMap* Coords = Cast<UTexEnvMap>(S->ReflectionMaterial);
	ASSERT_NE(Coords, nullptr);
	EXPECT_STREQ(Coords->GetName(), "Chrome_EnvMapCoords");
	EXPECT_EQ(Coords->GetOuter(), EnvPkg);
	EXPECT_EQ(Coords->Material, Textures.EnvMap);
	EXPECT_EQ(Coords->EnvMapType, 1) << "texture type 0 gives coordinate type 1";
	// Different flags lead to the same name, and so to the same shader.
	EXPECT_EQ(DeriveMaterialFromPolyFlags(Wall, 0x4), S);

	// Bit 0x1000 still counts on this path. It selects a second shader in which the wall supplies
	// the opacity and no longer masks the reflection.
	UShader* Alpha = Cast<UShader>(DeriveMaterialFromPolyFlags(Wall, 0x1000));
	ASSERT_NE(Alpha, nullptr);
	EXPECT_STREQ(Alpha->GetName(), "Wall_ConstShiny_Alpha");
	EXPECT_EQ(Alpha->OpacityMaterial, Wall);
	EXPECT_EQ(Alpha->ReflectionMask, nullptr);
	EXPECT_EQ(Alpha->ReflectionMaterial, Coords) << "the coordinate modifier is shared";
}
