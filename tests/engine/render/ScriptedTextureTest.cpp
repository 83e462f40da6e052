// Scripted textures: sizing through the native and through a property
// change, no render resource, and drawing natives that read every operand
// (the statement after them still runs) and draw nothing.
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/render/ScriptedTexture.h"
#include "engine/render/TexturePool.h"
#include "tests/engine/EngineScriptFixture.h"
#include "tests/engine/ScriptRun.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <cstring>

namespace
{
	// Runs the script natives of a UScriptedTexture from assembled bytecode and reads the
	// texture's fields afterwards. Each test loads the engine script package, constructs a
	// texture, binds the natives it needs to the numbers below and assembles statements that call
	// those same numbers. The binding has to come before the run, because the bytecode names a
	// native by its number alone.
	constexpr INT NATIVE_ScriptedSetSize = 3211;
	constexpr INT NATIVE_ScriptedTextSize = 3212;
	constexpr INT NATIVE_ScriptedDrawText = 3213;
	constexpr INT NATIVE_ScriptedDrawTile = 3214;
	constexpr INT NATIVE_ScriptedDrawPortal = 3215;
}

TEST(ScriptedTexture, SizesFromTheNativeAndFromPropertyChanges)
{
	UObject* Engine = LoadEngineScriptPackage(EngineScriptPackageBytes());
	ASSERT_NE(Engine, nullptr);
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Scripted");
	UScriptedTexture* T = (UScriptedTexture*)UObject::ConstructObject(UScriptedTexture::GetClassObject(), Pkg, FName("Screen"), 0);
	EXPECT_EQ(T->GetRenderResource(), nullptr);
	EXPECT_FALSE(T->RequiresSorting());
	ASSERT_NE(FindTextureNative("intUScriptedTextureexecSetSize"), nullptr);
	ASSERT_NE(FindTextureNative("intUTexturePoolexecMirrorTexture"), nullptr);

	RegisterNative(NATIVE_ScriptedSetSize, &UScriptedTexture::execSetSize);
	// The revision is compared with this reading, so its starting value does not matter.
	const INT Before = T->Revision;
	FScriptAssembler Size;
	Size.Native(NATIVE_ScriptedSetSize).IntConst(100).IntConst(50).EndParms();
	RunScriptStatements(T, Pkg, Size, 1);
	EXPECT_EQ(T->USize, 100);
	EXPECT_EQ(T->UClampSize, 100);
	EXPECT_EQ(T->VSize, 50);
	EXPECT_EQ(T->VClampSize, 50);
	// The logarithms round up to the power of two that holds the size: 100 fits in 128, which is 2
	// to the 7th, and 50 fits in 64, which is 2 to the 6th.
	EXPECT_EQ(T->USizeLog2, 7);
	EXPECT_EQ(T->VSizeLog2, 6);
	EXPECT_EQ(T->Revision, Before + 1);

	// Just the clamp sizes are edited here. USize is still 100, so the 33 read below can only have
	// come from PostEditChange, which also raises the revision once more.
	T->UClampSize = 33;
	T->VClampSize = 17;
	T->PostEditChange();
	EXPECT_EQ(T->USize, 33);
	EXPECT_EQ(T->VSize, 17);
	EXPECT_EQ(T->Revision, Before + 2);
	StopPackageSystem();
}

TEST(ScriptedTexture, DrawingNativesReadTheirOperandsAndDrawNothing)
{
	UObject* Engine = LoadEngineScriptPackage(EngineScriptPackageBytes());
	ASSERT_NE(Engine, nullptr);
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Scripted");
	UScriptedTexture* T = (UScriptedTexture*)UObject::ConstructObject(UScriptedTexture::GetClassObject(), Pkg, FName("Screen"), 0);
	UProperty* USizeProp = FindField<UProperty>(T->GetClass(), "USize");
	UProperty* VSizeProp = FindField<UProperty>(T->GetClass(), "VSize");
	ASSERT_NE(USizeProp, nullptr);
	ASSERT_NE(VSizeProp, nullptr);
	RegisterNative(NATIVE_ScriptedSetSize, &UScriptedTexture::execSetSize);
	RegisterNative(NATIVE_ScriptedTextSize, &UScriptedTexture::execTextSize);
	RegisterNative(NATIVE_ScriptedDrawText, &UScriptedTexture::execDrawText);
	RegisterNative(NATIVE_ScriptedDrawTile, &UScriptedTexture::execDrawTile);
	RegisterNative(NATIVE_ScriptedDrawPortal, &UScriptedTexture::execDrawPortal);
	T->USize = 640;
	T->VSize = 480;

	FScriptAssembler TextSize;
	// The outputs are the texture's own USize and VSize, so a write by the native would replace
	// 640 and 480.
	TextSize.Native(NATIVE_ScriptedTextSize).StringConst("Hello").ObjectConst(nullptr).Instance(USizeProp).Instance(VSizeProp).EndParms();
	TextSize.Native(NATIVE_ScriptedSetSize).IntConst(3).IntConst(4).EndParms();
	// The count of 1 stops after the text statement; had SetSize(3, 4) run too, USize would be 3.
	RunScriptStatements(T, Pkg, TextSize, 1);
	EXPECT_EQ(T->USize, 640) << "TextSize leaves its outputs as they were";
	EXPECT_EQ(T->VSize, 480);

	// A colour operand is any 4-byte value here.
	FScriptAssembler Draw;
	Draw.Native(NATIVE_ScriptedDrawText).IntConst(1).IntConst(2).StringConst("Hi").ObjectConst(nullptr).IntConst(0).EndParms();
	Draw.Native(NATIVE_ScriptedDrawTile);
	for (INT i = 0; i < 8; i++)
		Draw.FloatConst((FLOAT)i);
	Draw.ObjectConst(T).IntConst(0).EndParms();
	Draw.Native(NATIVE_ScriptedDrawPortal).IntConst(0).IntConst(0).IntConst(64).IntConst(64).ObjectConst(nullptr);
	Draw.VectorConst(1.f, 2.f, 3.f).RotationConst(0, 16384, 0).EndParms(); // both optional operands left out
	// This statement is the probe for the three before it. A native that left an operand unread
	// would leave the script position inside its own operands, and this call would not be reached
	// as written.
	Draw.Native(NATIVE_ScriptedSetSize).IntConst(3).IntConst(4).EndParms();
	RunScriptStatements(T, Pkg, Draw, 4);
	EXPECT_EQ(T->USize, 3) << "the statement after the drawing natives ran";
	EXPECT_EQ(T->VSize, 4);
	StopPackageSystem();
}
