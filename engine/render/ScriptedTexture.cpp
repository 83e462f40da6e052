/*
 * Keeps the size and revision of a texture that script owns, and connects script calls to native
 * code. SetSize and PostEditChange both bring sizes and clamps into line and raise Revision. The
 * natives pull their operands off the script stack in order and end with SkipEndOfParms, even
 * where nothing is drawn, so that the script goes on at the right place. FindTextureNative looks
 * names up in one table that also holds the texture pool's natives.
 */
#include "engine/render/ScriptedTexture.h"
#include "core/base/Crc.h"
#include "core/script/NativeOperands.h"
#include "engine/render/StaticTexture.h"
#include "engine/render/TexturePool.h"
#include "engine/render/TextureResource.h"

IMPLEMENT_CLASS(UScriptedTexture, "Engine", "ScriptedTexture", 0)

#define NATIVE_MEMBER_CLASS UScriptedTexture
#define NATIVE_MEMBER_NAME "ScriptedTexture"
#define NATIVE_MEMBER_FILE "engine/render/ScriptedTextureMembers.inc"
#include "core/object/NativeMemberRows.inc"

void UScriptedTexture::Destroy()
{
	UBitmapMaterial::Destroy();
	// The pointer is cleared after the delete, so the member does not keep the address of freed
	// memory.
	DeleteTextureResource(RenderResource);
	RenderResource = nullptr;
}

void UScriptedTexture::PostEditChange()
{
	UBitmapMaterial::PostEditChange();
	// Here the clamps are the source: an edit that sets UClampSize to 128 makes USize 128 as well.
	USize = UClampSize;
	VSize = VClampSize;
	Revision++;
}

void UScriptedTexture::SetSize(INT Width, INT Height)
{
	USize = UClampSize = Width;
	VSize = VClampSize = Height;
	// A width of 200 gives 8, since 256 is the first power of two that holds it. Negative sizes go
	// in as 0, because the cast alone would turn -1 into 4294967295.
	USizeLog2 = (BYTE)CeilLogTwo(Width > 0 ? (DWORD)Width : 0);
	VSizeLog2 = (BYTE)CeilLogTwo(Height > 0 ? (DWORD)Height : 0);
	Revision++;
}

DWORD UScriptedTexture::execSetSize(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	// The reads are separate statements because C++ does not fix the order in which call arguments
	// are evaluated; inside the SetSize call, width and height could change places.
	const INT Width = Stack.ReadIntParm();
	const INT Height = Stack.ReadIntParm();
	Stack.SkipEndOfParms();
	((UScriptedTexture*)Context)->SetSize(Width, Height);
	return NR_NoValue;
}

DWORD UScriptedTexture::execTextSize(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	FString Text;
	ReadStringParm(Stack, Text);
	// Read only to step over it; without this the next read would start at the wrong operand.
	Stack.ReadObjectParm();
	// Both outputs stay as they were.
	Stack.ReadVariableParm();
	Stack.ReadVariableParm();
	Stack.SkipEndOfParms();
	return NR_NoValue;
}

DWORD UScriptedTexture::execDrawText(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	Stack.ReadIntParm();
	Stack.ReadIntParm();
	FString Text;
	ReadStringParm(Stack, Text);
	Stack.ReadObjectParm();
	FColor Color;
	Stack.ReadStructParm(&Color, sizeof(Color));
	Stack.SkipEndOfParms();
	return NR_NoValue;
}

DWORD UScriptedTexture::execDrawTile(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	// Eight floats precede the object and the colour. The count is part of the operand layout and
	// has to match the script declaration.
	for (INT i = 0; i < 8; i++)
		Stack.ReadFloatParm();
	Stack.ReadObjectParm();
	FColor Color;
	Stack.ReadStructParm(&Color, sizeof(Color));
	Stack.SkipEndOfParms();
	return NR_NoValue;
}

DWORD UScriptedTexture::execDrawPortal(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	for (INT i = 0; i < 4; i++)
		Stack.ReadIntParm();
	Stack.ReadObjectParm();
	ReadVectorParm(Stack);
	ReadRotatorParm(Stack);
	Stack.ReadIntParm();  // field of view, 90 when left out
	Stack.ReadBoolParm(); // true when left out
	Stack.SkipEndOfParms();
	return NR_NoValue;
}

namespace
{
	// The row of nulls closes the table, so new rows go above it.
	FNativeRow TextureNatives[] = {
		{"intUTexturePoolexecLoadTexture", &UTexturePool::execLoadTexture, nullptr},
		{"intUTexturePoolexecUnloadTexture", &UTexturePool::execUnloadTexture, nullptr},
		{"intUTexturePoolexecMirrorTexture", &UTexturePool::execMirrorTexture, nullptr},
		{"intUScriptedTextureexecSetSize", &UScriptedTexture::execSetSize, nullptr},
		{"intUScriptedTextureexecTextSize", &UScriptedTexture::execTextSize, nullptr},
		{"intUScriptedTextureexecDrawText", &UScriptedTexture::execDrawText, nullptr},
		{"intUScriptedTextureexecDrawTile", &UScriptedTexture::execDrawTile, nullptr},
		{"intUScriptedTextureexecDrawPortal", &UScriptedTexture::execDrawPortal, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindTextureNative(const TCHAR* Name)
{
	return FindNativeRow(TextureNatives, Name);
}
