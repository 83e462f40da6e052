// Shader assets: loading reads the code file inside the data folder's
// Shaders folder and drops it, and gives the shader a fresh render resource
// of its kind; names that could leave the folder are not read; shader
// materials fit their per-pass arrays to the pass count and answer the
// largest pass texture's size.
#include "core/object/ObjectLoading.h"
#include "engine/render/BitmapMaterial.h"
#include "engine/render/ShaderAssets.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/render/MaterialFixture.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <string>

namespace
{
	// Builds shader objects, puts them through PostLoad, either by a package load or by a direct
	// call, and checks the files opened, the render resources made and the pass arrays fitted.
	// File access goes to an in-memory manager that records the names it opens. This helper
	// compares names by the manager's key on both sides, so a test need not match the recorded
	// spelling exactly.
	bool WasOpened(const std::string& Name)
	{
		const std::vector<std::string>& Opened = PackageFiles().Opened;
		const std::string Key = FMemoryFileManager::Key(Name);
		return std::any_of(Opened.begin(), Opened.end(), [&](const std::string& O) { return FMemoryFileManager::Key(O) == Key; });
	}

	template<class T> T* NewObject(UObject* Outer, const TCHAR* Name)
	{
		return (T*)UObject::ConstructObject(T::GetClassObject(), Outer, FName(Name, FNAME_Add), OF_Importable);
	}
}

TEST(ShaderAssets, ShadersLoadedFromAPackageReadTheirCodeAndGetFreshResources)
{
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Shaders");
	UJexVertexShader* Vertex = NewObject<UJexVertexShader>(Pkg, "WaterVS");
	Vertex->ShaderFile = "Water";
	Vertex->Declaration.AddItem(13);
	Vertex->Declaration.AddItem(14);
	UJexPixelShader* Pixel = NewObject<UJexPixelShader>(Pkg, "NoFilePS"); // ShaderFile empty
	UJexShader* Shader = NewObject<UJexShader>(Pkg, "Water");
	Shader->PassCount = 1;
	Shader->VertexShaders.AddItem(Vertex);
	Shader->PixelShaders.AddItem(Pixel);
	const std::string File = SavePackageToFile(Pkg, "Shaders.upk");
	ASSERT_FALSE(File.empty());

	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	PackageFiles().SetFile("Shaders.upk", File);
	// The vertex shader's file exists, but no pixel shader file is set, so one load covers both
	// the found and the missing case.
	PackageFiles().SetFile("../Shaders/Water.vso", std::string(64, 'c'));
	// Read just before the load, so that the ids below can be checked relative to it.
	const QWORD Counter = RenderResourceCacheCounterValue();
	UObject::BeginLoad();
	UObject* Loaded = UObject::LoadPackage(nullptr, "Shaders.upk", 0);
	UObject::EndLoad();
	ASSERT_NE(Loaded, nullptr);
	UJexShader* Back = FindObject<UJexShader>(Loaded, "Water");
	ASSERT_NE(Back, nullptr);
	ASSERT_EQ(Back->VertexShaders.Num, 1);
	ASSERT_EQ(Back->PixelShaders.Num, 1);
	UJexVertexShader* VS = Back->VertexShaders[0];
	UJexPixelShader* PS = Back->PixelShaders[0];
	ASSERT_NE(VS, nullptr);
	ASSERT_NE(PS, nullptr);
	EXPECT_STREQ(*VS->ShaderFile, "Water");
	ASSERT_EQ(VS->Declaration.Num, 2);
	EXPECT_EQ(VS->Declaration[1], 14);

	EXPECT_TRUE(WasOpened("../Shaders/Water.vso"));
	EXPECT_EQ(VS->Code.Num, 0) << "the code is dropped after reading";
	EXPECT_TRUE(WasOpened("../Shaders/.pso")) << "an empty name still names a file";
	ASSERT_NE(VS->RenderShader, nullptr) << "a shader gets its resource";
	ASSERT_NE(PS->RenderShader, nullptr) << "also when its file is missing";
	EXPECT_EQ(VS->RenderShader->VertexShader, VS);
	EXPECT_EQ(PS->RenderShader->PixelShader, PS);
	// A resource stands at revision 2 after its first load.
	EXPECT_EQ(VS->RenderShader->GetRevision(), 2);
	// The two ids are the next two of the shared counter, each with its kind.
	const QWORD Ids[2] = {VS->RenderShader->GetCacheId(), PS->RenderShader->GetCacheId()};
	EXPECT_EQ(RenderResourceCacheCounterValue(), Counter + 2);
	// An id holds the counter value above its low byte and the kind in that byte. Either shader
	// may load first, so each id may carry Counter or Counter + 1, and the check after the loop
	// makes sure they differ.
	for (QWORD Id : Ids)
	{
		EXPECT_GE(Id >> 8, Counter);
		EXPECT_LT(Id >> 8, Counter + 2);
	}
	EXPECT_NE(Ids[0] >> 8, Ids[1] >> 8);
	EXPECT_EQ(Ids[0] & 0xFF, 229u);
	EXPECT_EQ(Ids[1] & 0xFF, 230u);

	// A second load replaces the resource with one of a new id.
	VS->PostLoad();
	// The two first ids used Counter and Counter + 1, so the replacement takes Counter + 2.
	// Multiplying by 256 moves it above the kind byte, which stays 229.
	EXPECT_EQ(VS->RenderShader->GetCacheId(), (Counter + 2) * 256 + 229);
	VS->PostEditChange();
	// The replacement began again at 2, so one edit brings it to 3.
	EXPECT_EQ(VS->RenderShader->GetRevision(), 3) << "an edit makes the device upload it again";
	StopPackageSystem();
}

TEST(ShaderAssets, NamesThatCouldLeaveTheShadersFolderAreNotRead)
{
	UPackage* Pkg = StartMaterialTest();
	// The names cover parent folders, a bare "..", both kinds of slash and a device prefix with a
	// colon.
	const TCHAR* Names[] = {"../../Secret", "..", "Sub/Water", "Sub\\Water", "host0:Water"};
	for (const TCHAR* Name : Names)
	{
		SCOPED_TRACE(Name);
		// The record grows with each open, so it is emptied for every name.
		PackageFiles().Opened.clear();
		UJexVertexShader* Shader = NewObject<UJexVertexShader>(Pkg, "Refused");
		Shader->ShaderFile = Name;
		Shader->PostLoad();
		EXPECT_TRUE(PackageFiles().Opened.empty());
		// Refusing the name skips the read only; the shader still gets its resource.
		EXPECT_NE(Shader->RenderShader, nullptr);
	}
	StopMaterialTest();
}

TEST(ShaderAssets, ShaderMaterialFitsItsPassArraysAndAnswersTheLargestTexture)
{
	UPackage* Pkg = StartMaterialTest();
	UJexShader* Shader = NewObject<UJexShader>(Pkg, "TwoPasses");
	Shader->PassCount = 2;
	auto Texture = [&](const TCHAR* Name, INT U, INT V) {
		UBitmapMaterial* T = NewMaterial<UProxyBitmapMaterial>(Pkg, Name);
		T->USize = U;
		T->VSize = V;
		return T;
	};
	// Wide and Tall have the same area, 2048, in different shapes, so the reported size tells
	// which one was chosen. Small has 64.
	UMaterial* Wide = Texture("Wide", 64, 32);
	UMaterial* Tall = Texture("Tall", 32, 64);
	UMaterial* Small = Texture("Small", 8, 8);

	// Stored is the number of entries before PostLoad, PassCount is what the shader asks for, and
	// Expected is the number left in each array.
	struct FCase
	{
		INT Stored;
		INT PassCount;
		INT Expected;
	};
	// Three entries are cut to 2 and one is extended to 2. The counts 1000 and -1 leave the two
	// stored entries in place.
	const FCase Cases[] = {{3, 2, 2}, {1, 2, 2}, {2, 1000, 2}, {2, -1, 2}};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.PassCount);
		Shader->PassCount = Case.PassCount;
		UJexShaderMaterial* M = NewMaterial<UJexShaderMaterial>(Pkg);
		M->Shader = Shader;
		for (INT i = 0; i < Case.Stored; i++)
		{
			// AddNew supplies the slot and placement new runs the constructor on it.
			new (M->PassTextures.AddNew()) FJexPassTextures();
			new (M->PassConstants1.AddNew()) FJexPassConstants();
			new (M->PassConstants2.AddNew()) FJexPassConstants();
			// Entry i gets i + 1 constants, so its length shows which entry it was: 1 for the
			// first, 2 for the second.
			M->PassConstants1[i].Constants.AddZeroed(i + 1);
		}
		M->PassTextures[0].Textures.AddItem(Small);
		M->PostLoad();
		// Fatal on a mismatch, because the checks below index entries 0 and 1.
		ASSERT_EQ(M->PassTextures.Num, Case.Expected);
		EXPECT_EQ(M->PassConstants1.Num, Case.Expected);
		EXPECT_EQ(M->PassConstants2.Num, Case.Expected);
		EXPECT_EQ(M->PassConstants1[0].Constants.Num, 1) << "leading entries are kept";
		EXPECT_EQ(M->PassConstants1[1].Constants.Num, Case.Stored > 1 ? 2 : 0) << "new entries are empty";
		EXPECT_EQ(M->PassTextures[0].Textures[0], Small);
	}
	// Equal areas keep the first texture found; empty slots are skipped.
	UJexShaderMaterial* M = NewMaterial<UJexShaderMaterial>(Pkg);
	// With no passes there is no texture to measure, and the size is 0.
	EXPECT_EQ(M->GetUSize(), 0);
	new (M->PassTextures.AddNew()) FJexPassTextures();
	new (M->PassTextures.AddNew()) FJexPassTextures();
	M->PassTextures[0].Textures.AddItem(nullptr);
	M->PassTextures[0].Textures.AddItem(Small);
	M->PassTextures[0].Textures.AddItem(Wide);
	M->PassTextures[1].Textures.AddItem(Tall);
	// The search passes the null slot, takes Small, then replaces it with Wide. Tall only equals
	// Wide's 2048, so the answer stays 64 by 32 and not 32 by 64.
	EXPECT_EQ(M->GetUSize(), 64);
	EXPECT_EQ(M->GetVSize(), 32);
	EXPECT_EQ(M->RequiredUVSets(), 255);
	EXPECT_FALSE(M->RequiresSorting());
	StopMaterialTest();
}
