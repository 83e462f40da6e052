// A package with one material of each concrete class, every listed member
// set and modifier chains between them, round-trips into a fresh object
// system with every member equal; a cyclic graph loads with the closing
// references refused.
#include "core/base/CoreGlobals.h"
#include "core/object/ObjectLoading.h"
#include "engine/render/MaterialClasses.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace
{
	// The text of every script property of Object, a line each.
	std::string MaterialPropertyText(UObject* Object)
	{
		std::string Out;
		for (FFieldIterator It(Object->GetClass()); It; ++It)
		{
			UProperty* P = *It;
			for (INT i = 0; i < P->ArrayCount; i++)
			{
				FString Text;
				P->ExportTextItem(Text, (BYTE*)Object + P->Offset + i * P->ElementBytes, nullptr, 0);
				Out += std::string(P->GetName()) + "=" + *Text + "\n";
			}
		}
		return Out;
	}

	// Sets every member that Class's lists name (its own and its bases')
	// to a value of its own. The first reference goes to Target, the others
	// to Leaf, so that a chain of materials has one path through it (the
	// circular-reference check walks every path).
	void FillListedMembers(UMaterial* M, UMaterial* Target, UMaterial* Leaf, INT& Seed)
	{
		UMaterial* Next = Target;
		auto Take = [&]() {
			UMaterial* Ref = Next;
			Next = Leaf;
			return Ref;
		};
		for (UClass* C = M->GetClass(); C; C = C->GetSuperClass())
		{
			const FNativeMemberList* List = C->NativeMembers;
			for (INT i = 0; List && i < List->Count; i++)
			{
				const FNativeMember& Row = List->Members[i];
				BYTE* At = (BYTE*)M + Row.Offset;
				Seed++;
				if (!strcmp(Row.Name, "bLegacyRotating"))
					continue; // converted on load; checked on its own
				switch (Row.Kind)
				{
				case NMK_Byte:
					*At = (BYTE)(1 + Seed % 250);
					break;
				case NMK_Int:
					*(INT*)At = 1000 + Seed;
					break;
				case NMK_Float:
					*(FLOAT*)At = 0.25f * (FLOAT)Seed;
					break;
				case NMK_Bool:
					*(DWORD*)At |= Row.Bit;
					break;
				case NMK_Object:
					*(UMaterial**)At = Take();
					break;
				case NMK_Struct:
					if (!strcmp(Row.StructName, "Color"))
						*(FColor*)At = FColor((BYTE)Seed, (BYTE)(Seed + 1), (BYTE)(Seed + 2), (BYTE)(Seed + 3));
					else if (!strcmp(Row.StructName, "Rotator"))
						*(FRotator*)At = FRotator(Seed, -Seed, 2 * Seed);
					else if (!strcmp(Row.StructName, "Matrix"))
						for (INT k = 0; k < 16; k++)
							((FMatrix*)At)->M[k / 4][k % 4] = 0.5f * (FLOAT)(Seed + k);
					break;
				case NMK_Array:
					if (!strcmp(Row.Name, "SequenceItems"))
					{
						((TArray<FMaterialSequenceItem>*)At)->AddItem({Take(), 1.5f, 1});
						((TArray<FMaterialSequenceItem>*)At)->AddItem({Take(), 0.75f, 0});
					}
					else if (!strcmp(Row.Name, "Materials"))
					{
						((TArray<UMaterial*>*)At)->AddItem(Take());
						((TArray<UMaterial*>*)At)->AddItem(nullptr);
						((TArray<UMaterial*>*)At)->AddItem(Take());
					}
					break;
				default:
					break;
				}
			}
		}
	}

	struct FSavedMaterial
	{
		std::string Name, ClassName, Text;
		DWORD Flags;
	};

	std::vector<UClass*> ConcreteMaterialClasses()
	{
		std::vector<UClass*> Classes;
		// Textures change members after loading (levels, palettes) and have
		// a round trip of their own.
#define MATERIAL_CLASS(T) \
	if (!(T::GetClassObject()->ClassFlags & CF_Abstract) && !T::GetClassObject()->IsChildOf(UTexture::GetClassObject())) \
		Classes.push_back(T::GetClassObject());
#include "engine/render/MaterialClassList.inc"
#undef MATERIAL_CLASS
		return Classes;
	}

	std::string SaveMaterialPackage(std::vector<FSavedMaterial>& Saved)
	{
		EXPECT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
		UPackage* Pkg = UObject::CreatePackage(nullptr, "Mats");
		// Each material refers to the one made before it, so the graph is a
		// chain of modifiers, shaders and the rest without a cycle.
		std::vector<UMaterial*> Made;
		UMaterial* Leaf = (UMaterial*)UObject::ConstructObject(UProxyBitmapMaterial::GetClassObject(), Pkg, FName("Leaf"), OF_Importable);
		UMaterial* Previous = Leaf;
		INT Seed = 0;
		for (UClass* Class : ConcreteMaterialClasses())
		{
			const std::string Name = std::string("M_") + Class->GetName();
			UMaterial* M = (UMaterial*)UObject::ConstructObject(Class, Pkg, FName(Name.c_str()), OF_Importable);
			FillListedMembers(M, Previous, Leaf, Seed);
			Made.push_back(M);
			Previous = M;
		}
		UTexRotator* Old = (UTexRotator*)UObject::ConstructObject(UTexRotator::GetClassObject(), Pkg, FName("OldRotator"), OF_Importable);
		Old->RotatorFlags |= UTexRotator::bLegacyRotating;
		const std::string Bytes = SavePackageToFile(Pkg, "Mats.upk");
		// After the save: a sequence keeps no shown material.
		for (UMaterial* M : Made)
			Saved.push_back({M->GetName(), M->GetClass()->GetName(), MaterialPropertyText(M), M->MaterialFlags});
		return Bytes;
	}

	UObject* LoadSavedPackage(const std::string& Bytes, const TCHAR* Filename)
	{
		EXPECT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
		PackageFiles().SetFile(Filename, Bytes);
		UObject::BeginLoad();
		UObject* Pkg = UObject::LoadPackage(nullptr, Filename, 0);
		UObject::EndLoad();
		return Pkg;
	}
}

TEST(MaterialPackage, OneOfEachClassRoundTripsWithEveryMemberEqual)
{
	std::vector<FSavedMaterial> Saved;
	const std::string Bytes = SaveMaterialPackage(Saved);
	ASSERT_FALSE(Bytes.empty());
	ASSERT_GE(Saved.size(), 28u);
	const FSavedMaterial* Sequence = nullptr;
	for (const FSavedMaterial& S : Saved)
		if (S.ClassName == "MaterialSequence")
			Sequence = &S;
	ASSERT_NE(Sequence, nullptr);
	EXPECT_NE(Sequence->Text.find("SequenceItems="), std::string::npos) << "the text covers the class's own members";
	EXPECT_NE(Sequence->Text.find("FallbackMaterial="), std::string::npos) << "and its bases' members";

	UObject* Pkg = LoadSavedPackage(Bytes, "Mats.upk");
	ASSERT_NE(Pkg, nullptr);
	for (const FSavedMaterial& S : Saved)
	{
		SCOPED_TRACE(S.Name);
		UMaterial* M = FindObject<UMaterial>(Pkg, S.Name.c_str());
		ASSERT_NE(M, nullptr);
		EXPECT_STREQ(M->GetClass()->GetName(), S.ClassName.c_str());
		EXPECT_EQ(MaterialPropertyText(M), S.Text);
		EXPECT_EQ(M->MaterialFlags, S.Flags) << "stored bools and the constructor's kind flags";
		// The kind flags share their word with the script's bools: object
		// creation from the linked class's defaults keeps them.
		const struct
		{
			UClass* Class;
			DWORD Kind;
		} Kinds[] = {{UBitmapMaterial::GetClassObject(), MKF_Bitmap}, {UShader::GetClassObject(), MKF_Shader},
			{UCombiner::GetClassObject(), MKF_Combiner}, {UModifier::GetClassObject(), MKF_Modifier}};
		for (const auto& K : Kinds)
			EXPECT_EQ((M->MaterialFlags & K.Kind) != 0, M->IsA(K.Class)) << K.Class->GetName();
		FMaterialHistory History;
		EXPECT_TRUE(M->CheckCircularReferences(History));
	}
	UMaterialSequence* Seq = FindObject<UMaterialSequence>(Pkg, "M_MaterialSequence");
	ASSERT_NE(Seq, nullptr);
	EXPECT_EQ(Seq->Material, nullptr) << "the shown material is never stored";
	ASSERT_EQ(Seq->SequenceItems.Num, 2);
	EXPECT_EQ(Seq->SequenceItems[0].Time, 1.5f);
	EXPECT_EQ(Seq->SequenceItems[1].Action, 0);
	EXPECT_STREQ(Seq->SequenceItems[1].Material->GetName(), "Leaf");
	UTexRotator* Old = FindObject<UTexRotator>(Pkg, "OldRotator");
	ASSERT_NE(Old, nullptr);
	EXPECT_EQ(Old->RotationType, 1) << "the old stored form becomes spinning";
	EXPECT_EQ(Old->RotatorFlags & UTexRotator::bLegacyRotating, 0u);
	StopPackageSystem();
}

TEST(MaterialPackage, CyclicGraphIsRefusedWhenItLoads)
{
	EXPECT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Loops");
	auto New = [&](UClass* Class, const TCHAR* Name) {
		return (UMaterial*)UObject::ConstructObject(Class, Pkg, FName(Name), OF_Importable);
	};
	// Shader -> panner -> switch -> shader, a material outside the loop
	// pointing into it, and a sequence holding itself.
	UShader* S = (UShader*)New(UShader::GetClassObject(), "LoopShader");
	UTexPanner* P = (UTexPanner*)New(UTexPanner::GetClassObject(), "LoopPanner");
	UMaterialSwitch* W = (UMaterialSwitch*)New(UMaterialSwitch::GetClassObject(), "LoopSwitch");
	UFinalBlend* Outside = (UFinalBlend*)New(UFinalBlend::GetClassObject(), "Outside");
	UMaterialSequence* Q = (UMaterialSequence*)New(UMaterialSequence::GetClassObject(), "SelfSequence");
	UProxyBitmapMaterial* Leaf = (UProxyBitmapMaterial*)New(UProxyBitmapMaterial::GetClassObject(), "LoopLeaf");
	S->GlowMaterial = P;
	S->BaseMaterial = Leaf;
	P->Material = W;
	W->Materials.AddItem(Leaf);
	W->Materials.AddItem(S);
	Outside->Material = S;
	Q->SequenceItems.AddItem({Leaf, 1.f, 0});
	Q->SequenceItems.AddItem({Q, 1.f, 0});
	const std::string Bytes = SavePackageToFile(Pkg, "Loops.upk");
	ASSERT_FALSE(Bytes.empty());

	UObject* Loaded = LoadSavedPackage(Bytes, "Loops.upk");
	ASSERT_NE(Loaded, nullptr);
	S = FindObject<UShader>(Loaded, "LoopShader");
	P = FindObject<UTexPanner>(Loaded, "LoopPanner");
	W = FindObject<UMaterialSwitch>(Loaded, "LoopSwitch");
	Outside = FindObject<UFinalBlend>(Loaded, "Outside");
	Q = FindObject<UMaterialSequence>(Loaded, "SelfSequence");
	ASSERT_TRUE(S && P && W && Outside && Q);
	// Exactly one reference of the loop is cut; the rest of the graph stays.
	const INT Cut = (S->GlowMaterial == nullptr) + (P->Material == nullptr) + (W->Materials[1] == nullptr);
	EXPECT_EQ(Cut, 1);
	EXPECT_NE(S->BaseMaterial, nullptr);
	EXPECT_NE(W->Materials[0], nullptr);
	EXPECT_EQ(Outside->Material, S) << "a material that only leads into a loop keeps its reference";
	ASSERT_EQ(Q->SequenceItems.Num, 2);
	EXPECT_NE(Q->SequenceItems[0].Material, nullptr);
	EXPECT_EQ(Q->SequenceItems[1].Material, nullptr);
	for (UMaterial* M : {(UMaterial*)S, (UMaterial*)P, (UMaterial*)W, (UMaterial*)Outside, (UMaterial*)Q})
	{
		FMaterialHistory History;
		EXPECT_TRUE(M->CheckCircularReferences(History)) << M->GetName();
		M->GetUSize();
		M->RequiredUVSets();
		M->UpdateTime(1.f);
	}
	StopPackageSystem();
}

// While the serialisation switch for a model without materials is on,
// materials store and load nothing.
TEST(MaterialPackage, NothingStoredWhileMaterialsAreSwitchedOff)
{
	EXPECT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Quiet");
	UConstantColor* C = (UConstantColor*)UObject::ConstructObject(UConstantColor::GetClassObject(), Pkg, FName("Red"), OF_Importable);
	C->Color = FColor(255, 0, 0, 255);
	GSerializeFlags |= SERIALIZE_NoMaterials;
	const std::string Quiet = SavePackageToFile(Pkg, "Quiet.upk");
	UObject* Loaded = LoadSavedPackage(Quiet, "Quiet.upk");
	GSerializeFlags &= ~SERIALIZE_NoMaterials;
	ASSERT_NE(Loaded, nullptr);
	UConstantColor* Back = FindObject<UConstantColor>(Loaded, "Red");
	ASSERT_NE(Back, nullptr);
	EXPECT_EQ(Back->Color, FColor(0, 0, 0, 0));

	EXPECT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	Pkg = UObject::CreatePackage(nullptr, "Quiet");
	C = (UConstantColor*)UObject::ConstructObject(UConstantColor::GetClassObject(), Pkg, FName("Red"), OF_Importable);
	C->Color = FColor(255, 0, 0, 255);
	Loaded = LoadSavedPackage(SavePackageToFile(Pkg, "Quiet.upk"), "Quiet.upk");
	ASSERT_NE(Loaded, nullptr);
	EXPECT_EQ(FindObject<UConstantColor>(Loaded, "Red")->Color, FColor(255, 0, 0, 255));
	StopPackageSystem();
}
