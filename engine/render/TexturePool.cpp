/*
 * Loads and releases the mip bytes of a list of textures while keeping running totals of textures
 * and bytes under optional limits. LoadTexture asks Fits when a limit is set, makes room through
 * EvictUntilFits, then adds to the totals; UnloadEntry takes them off again, so the loaded bit has
 * to change together with the totals. MirrorTexture stands apart: it rewrites one texture from
 * another, or blanks it, without touching entries or totals. The exec natives at the end read
 * their script parameters in order and then call these methods.
 */
#include "engine/render/TexturePool.h"
#include "core/script/NativeOperands.h"

#include <cstring>

IMPLEMENT_CLASS(UTexturePool, "Engine", "TexturePool", 0)

#define NATIVE_MEMBER_CLASS UTexturePool
#define NATIVE_MEMBER_NAME "TexturePool"
#define NATIVE_MEMBER_FILE "engine/render/TexturePoolMembers.inc"
#include "core/object/NativeMemberRows.inc"

void UTexturePool::Destroy()
{
	PoolEntries.Empty();
	UObject::Destroy();
}

namespace
{
	// The byte counter is a 32-bit total that wraps: sizes from damaged
	// packages reach 2^31 - 1 each, and a load followed by its unload must
	// bring the counter back to where it was.
	INT AddPoolBytes(INT Bytes, SQWORD Change)
	{
		// Unsigned arithmetic makes the wrap well defined: 2147483647 plus 1 gives -2147483648,
		// and adding -1 to that gives 2147483647 again.
		return (INT)(DWORD)((QWORD)(DWORD)Bytes + (QWORD)Change);
	}

	// A mirrored mip's sizes follow its log2 sizes (0 past what an INT holds).
	void SetSizesFromLog2(FTextureMip& Mip)
	{
		// A log2 size of 8 gives 256; 31 gives 0, because 1 << 31 does not fit a signed 32-bit
		// INT.
		Mip.USize = Mip.USizeLog2 < 31 ? 1 << Mip.USizeLog2 : 0;
		Mip.VSize = Mip.VSizeLog2 < 31 ? 1 << Mip.VSizeLog2 : 0;
	}
}

UBOOL UTexturePool::Fits(UTexture* Texture)
{
	if (!Texture)
		return 1;
	// The total does not yet include the new texture, hence >=: with a limit of 4, a pool holding
	// 3 accepts one more and a pool holding 4 does not.
	if (MaxPoolTextures != 0 && PoolTextures >= MaxPoolTextures)
		return 0;
	if (MaxPoolBytes == 0)
		return 1;
	// The sum is taken in 64 bits so that two large sizes cannot wrap below the limit.
	return (SQWORD)PoolBytes + Texture->GetMemorySize() <= (SQWORD)MaxPoolBytes;
}

void UTexturePool::UnloadEntry(INT Index)
{
	if (!PoolEntries.IsValidIndex(Index))
		return;
	FTexturePoolEntry& Entry = PoolEntries[Index];
	if (Entry.Flags & TPE_Loaded)
	{
		if (UTexture* Texture = Cast<UTexture>(Entry.Texture))
		{
			for (INT i = 0; i < Texture->Mips.Num; i++)
				Texture->Mips[i].DataArray.Unload();
			PoolBytes = AddPoolBytes(PoolBytes, -(SQWORD)Texture->GetMemorySize());
		}
		// Outside the texture test, because LoadTexture also counts an entry that names no
		// texture.
		PoolTextures--;
	}
	// The keep bit survives. The zero stamp bars the entry from stamp-based eviction until it is
	// stamped again.
	Entry.Flags &= ~TPE_Loaded;
	Entry.UseStamp = 0;
}

INT UTexturePool::FindEvictionCandidate()
{
	INT Found = -1;
	for (INT i = 0; i < PoolEntries.Num; i++)
	{
		const FTexturePoolEntry& Entry = PoolEntries[i];
		// The strict comparison keeps the earlier of equal stamps: loaded entries stamped 0, 7, 3,
		// 3 give index 2.
		if ((Entry.Flags & TPE_Loaded) && Entry.UseStamp != 0 && (Found < 0 || Entry.UseStamp < PoolEntries[Found].UseStamp))
			Found = i;
	}
	return Found;
}

// Without a texture every loaded entry goes, keep bit or not. Otherwise all loaded entries without
// the keep bit go first, even if fewer would do, and then kept ones by lowest stamp until the
// texture fits. Each pass of that loop clears one loaded bit, so it ends at the latest when no
// candidate is left.
void UTexturePool::EvictUntilFits(UTexture* Texture)
{
	if (!Texture)
	{
		for (INT i = 0; i < PoolEntries.Num; i++)
			if (PoolEntries[i].Flags & TPE_Loaded)
				UnloadEntry(i);
		return;
	}
	for (INT i = 0; i < PoolEntries.Num; i++)
		if ((PoolEntries[i].Flags & TPE_Loaded) && !(PoolEntries[i].Flags & TPE_Keep))
			UnloadEntry(i);
	while (!Fits(Texture))
	{
		const INT Candidate = FindEvictionCandidate();
		if (Candidate < 0)
			break;
		UnloadEntry(Candidate);
	}
}

UBOOL UTexturePool::LoadTexture(INT Index)
{
	if (!PoolEntries.IsValidIndex(Index))
		return 0;
	// An entry already loaded must not be counted twice; the budget is not checked again here.
	if (PoolEntries[Index].Flags & TPE_Loaded)
		return 1;
	// Script and packages fill the list: an entry naming an object that is
	// no texture counts as one without pixels.
	UTexture* Texture = Cast<UTexture>(PoolEntries[Index].Texture);
	UBOOL Result = 1;
	if ((MaxPoolTextures != 0 || MaxPoolBytes != 0) && !Fits(Texture))
	{
		EvictUntilFits(Texture);
		// Asked again because kept entries with a zero stamp stay loaded, so eviction can end
		// without enough room.
		Result = Fits(Texture);
	}
	// A pool that is not strict loads the entry even over budget and still answers 0, so 0 alone
	// does not mean the entry is unloaded.
	if (!(PoolFlags & TEXTURE_POOL_Strict) || Result)
	{
		FTexturePoolEntry& Entry = PoolEntries[Index];
		if (Texture)
			for (INT i = 0; i < Texture->Mips.Num; i++)
				if (Texture->Mips[i].DataArray.Num == 0)
					Texture->Mips[i].DataArray.Load();
		Entry.Flags |= TPE_Loaded;
		PoolTextures++;
		PoolBytes = AddPoolBytes(PoolBytes, Texture ? Texture->GetMemorySize() : 0);
		if (PoolBytes > PeakPoolBytes)
			PeakPoolBytes = PoolBytes;
		if (PoolTextures > PeakPoolTextures)
			PeakPoolTextures = PoolTextures;
	}
	return Result;
}

void UTexturePool::MirrorTexture(UTexture* Destination, UTexture* Source)
{
	if (!Destination)
		return;
	if (Source)
	{
		Destination->Format = Source->Format;
		Destination->UWrapMode = Source->UWrapMode;
		Destination->VWrapMode = Source->VWrapMode;
		memcpy(Destination->BitmapScriptBytes, Source->BitmapScriptBytes, sizeof(Destination->BitmapScriptBytes));
		Destination->USizeLog2 = Source->USizeLog2;
		Destination->VSizeLog2 = Source->VSizeLog2;
		Destination->USize = Source->USize;
		Destination->VSize = Source->VSize;
		Destination->UClampSize = Source->UClampSize;
		Destination->VClampSize = Source->VClampSize;
		const DWORD Bit = Source->SourceFlags & 1;
		Destination->SourceFlags = (Destination->SourceFlags & ~1u) | Bit;
		// The low three bits (masked, alpha, mirror) follow the source's bit together and the rest
		// stay: 0xA2 becomes 0xA7 with the bit set and 0xA0 without it.
		Destination->TextureFlags = (Destination->TextureFlags & ~7u) | (Bit ? 7u : 0u);
		if (Destination == Source)
		{
			// A texture mirrored onto itself keeps the bytes it holds, now
			// as its own copy: destroying its mips first would lose them.
			for (INT i = 0; i < Destination->Mips.Num; i++)
			{
				FTextureMip& Mip = Destination->Mips[i];
				Mip.Reserved = 0;
				SetSizesFromLog2(Mip);
				Mip.DataArray.Detach();
			}
		}
		else
		{
			Destination->DestroyMips();
			Destination->Mips.Reserve(Source->Mips.Num);
			for (INT i = 0; i < Source->Mips.Num; i++)
			{
				const FTextureMip& From = Source->Mips[i];
				FTextureMip* To = new (Destination->Mips.AddNew()) FTextureMip();
				To->USizeLog2 = From.USizeLog2;
				To->VSizeLog2 = From.VSizeLog2;
				SetSizesFromLog2(*To);
				// What the source holds in memory (its bytes are not loaded).
				To->DataArray.AddZeroed(From.DataArray.Num);
				if (From.DataArray.Num)
					memcpy(To->DataArray.GetData(), From.DataArray.GetData(), From.DataArray.Num);
			}
		}
		UPalette* Palette = (UPalette*)ConstructObject(UPalette::GetClassObject(), this, FName(), 4);
		if (Palette)
		{
			// At most 256 colours; past the source's last one, zeros.
			Palette->Colors.AddZeroed(256);
			const UPalette* From = Source->GetPalette();
			const INT Copy = From ? (From->Colors.Num < 256 ? From->Colors.Num : 256) : 0;
			if (Copy)
				memcpy(Palette->Colors.GetData(), From->Colors.GetData(), (size_t)Copy * sizeof(FColor));
		}
		// Replaced only after the copy: when both textures are the same, the colours above are
		// still read through the old reference.
		Destination->Palette = Palette;
	}
	else
	{
		Destination->DestroyMips();
		const QWORD Texels = Destination->USize > 0 && Destination->VSize > 0 ? (QWORD)Destination->USize * (QWORD)Destination->VSize : 0;
		const INT TexelBytes = TextureTexelBytes(Destination->Format);
		// Formats without a whole texel size get one byte per texel of the log2 sizes, so 8 and 7
		// give 32768 bytes. Log2 sums of 31 or more give the largest QWORD, which the limit below
		// rejects.
		QWORD Bytes;
		if (TexelBytes > 0)
			Bytes = Texels * (QWORD)TexelBytes;
		else
			Bytes = Destination->USizeLog2 + Destination->VSizeLog2 < 31 ? (QWORD)1 << (Destination->USizeLog2 + Destination->VSizeLog2) : ~(QWORD)0;
		FTextureMip* Mip = new (Destination->Mips.AddNew()) FTextureMip();
		Mip->USizeLog2 = Destination->USizeLog2;
		Mip->VSizeLog2 = Destination->VSizeLog2;
		SetSizesFromLog2(*Mip);
		// Sizes no texture has leave the mip empty.
		if (Bytes <= 0x7FFFFFFF)
			Mip->DataArray.AddZeroed((INT)Bytes);
	}
	Destination->MarkChanged();
}

// Natives.

DWORD UTexturePool::execLoadTexture(UObject* Context, FFrame& Stack, void* Result)
{
	const INT Index = Stack.ReadIntParm();
	Stack.SkipEndOfParms();
	return PutBool(Result, ((UTexturePool*)Context)->LoadTexture(Index) != 0);
}

DWORD UTexturePool::execUnloadTexture(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const INT Index = Stack.ReadIntParm();
	Stack.SkipEndOfParms();
	((UTexturePool*)Context)->UnloadEntry(Index);
	return NR_NoValue;
}

DWORD UTexturePool::execMirrorTexture(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	// An argument that is no texture becomes null: a null destination does nothing, a null source
	// blanks the destination.
	UTexture* Destination = Cast<UTexture>(Stack.ReadObjectParm());
	UTexture* Source = Cast<UTexture>(Stack.ReadObjectParm());
	Stack.SkipEndOfParms();
	((UTexturePool*)Context)->MirrorTexture(Destination, Source);
	return NR_NoValue;
}
