// The small per-texture operations: clearing, sizing, animation, ticking,
// texel reads and combining.
#include "engine/render/Texture.h"
#include "core/base/Crc.h"

#include <cstring>

void UTexture::Clear(DWORD Flags)
{
	if (!(Flags & 2))
		return;
	for (INT i = 0; i < Mips.Num; i++)
		if (Mips[i].DataArray.Num)
			memset(Mips[i].DataArray.GetData(), 0, Mips[i].DataArray.Num);
	MarkChanged();
}

void UTexture::ClearToColor(DWORD Color)
{
	FTextureMip* Mip = GetMip(0);
	if (!Mip || USize <= 0 || VSize <= 0)
		return;
	const QWORD Texels = (QWORD)USize * (QWORD)VSize;
	BYTE* Data = Mip->DataArray.GetData();
	const QWORD Bytes = (QWORD)Mip->DataArray.Num;
	if (Format == TF_RGBA8)
	{
		// Only the texels the bytes hold.
		const QWORD Count = Texels < Bytes / 4 ? Texels : Bytes / 4;
		for (QWORD i = 0; i < Count; i++)
			memcpy(Data + i * 4, &Color, 4);
	}
	else if (Format == TF_L8 || Format == TF_A8 || Format == TF_AL8)
	{
		const QWORD Count = Texels < Bytes ? Texels : Bytes;
		if (Count)
			memset(Data, (BYTE)(Color >> 24), Count);
	}
	else
		return;
	MarkChanged();
}

void UTexture::Init(INT U, INT V)
{
	USize = UClampSize = U;
	VSize = VClampSize = V;
	USizeLog2 = (BYTE)CeilLogTwo(U > 0 ? (DWORD)U : 0);
	VSizeLog2 = (BYTE)CeilLogTwo(V > 0 ? (DWORD)V : 0);
	DestroyMips();
	// Sizes no texture has (past 2^15 a side) make no mip.
	const INT Bytes = USizeLog2 <= 15 && VSizeLog2 <= 15 ? TextureInitBytes(Format, U > 0 ? U : 0, V > 0 ? V : 0, USizeLog2, VSizeLog2) : -1;
	if (Bytes < 0)
		return;
	FTextureMip* Mip = new (Mips.AddNew()) FTextureMip();
	Mip->USize = 1 << USizeLog2;
	Mip->VSize = 1 << VSizeLog2;
	Mip->USizeLog2 = USizeLog2;
	Mip->VSizeLog2 = VSizeLog2;
	Mip->DataArray.Empty(Bytes);
	Mip->DataArray.AddZeroed(Bytes);
}

void UTexture::StepAnimation()
{
	// Script may have put any object in the chain: only textures count.
	UTexture* Current = Cast<UTexture>(AnimCurrent);
	UTexture* From = Current ? Current : this;
	UTexture* Next = Cast<UTexture>(From->AnimNext);
	AnimCurrent = Next ? Next : this;
}

void UTexture::Tick(DWORD Time)
{
	if (Time > LastUpdateTime)
	{
		if (TextureFlags & TEXF_Realtime)
			MarkChanged();
		ConstantTimeTick((FLOAT)(Time - LastUpdateTime) / 65536.f);
	}
	LastUpdateTime = Time;
}

void UTexture::Prime()
{
	while (PrimeCurrent < PrimeCount)
	{
		PrimeCurrent++;
		StepAnimation();
	}
}

void UTexture::DropExtraMips()
{
	if (Mips.Num <= 1)
		return;
	// Removing shrinks the list's storage, which moves the first mip: its
	// package loader must not keep the old address.
	FArchive* Ar;
	INT Pos;
	Mips[0].DataArray.SuspendAttachment(Ar, Pos);
	Mips.Remove(1, Mips.Num - 1);
	Mips[0].DataArray.ResumeAttachment(Ar, Pos);
	MarkChanged();
}

DWORD UTexture::GetTexel(INT U, INT V)
{
	FTextureMip* Mip = GetMip(0);
	if (!Mip || U < 0 || V < 0 || U >= Mip->USize || V >= Mip->VSize)
		return 0;
	const QWORD Index = (QWORD)V * (QWORD)Mip->USize + (QWORD)U;
	const QWORD Bytes = (QWORD)Mip->DataArray.Num;
	const BYTE* Data = Mip->DataArray.GetData();
	switch (Format)
	{
	case TF_P8:
	{
		UPalette* Table = GetPalette();
		if (Index >= Bytes || !Table)
			return 0;
		const BYTE Entry = Data[Index];
		if (Entry >= Table->Colors.Num)
			return 0;
		DWORD Out;
		memcpy(&Out, &Table->Colors[Entry], 4);
		return Out;
	}
	case TF_RGBA8:
	{
		if (Index >= Bytes / 4)
			return 0;
		DWORD Out;
		memcpy(&Out, Data + Index * 4, 4);
		return Out;
	}
	case TF_L8:
		return Index < Bytes ? (DWORD)Data[Index] * 0x010101u | 0xFF000000u : 0;
	case TF_A8:
		return Index < Bytes ? (DWORD)Data[Index] << 24 : 0;
	case TF_AL8:
		return Index < Bytes ? (DWORD)Data[Index] * 0x01010101u : 0;
	default:
		return 0;
	}
}

namespace
{
	BYTE CombineChannel(INT Operation, INT Channel, const BYTE* Texel, const BYTE* Sample)
	{
		const INT T = Texel[Channel];
		const INT S = Sample[Channel];
		switch (Operation)
		{
		case 0:
			return (BYTE)S;
		case 1:
			return (BYTE)(T + S > 255 ? 255 : T + S);
		case 2:
			return (BYTE)(T - S < 0 ? 0 : T - S);
		case 3:
			return (BYTE)(T * S / 255);
		case 4:
			return Channel == 3 ? 255 : Sample[3];
		case 5:
			return Channel == 3 ? 255 : (BYTE)(T * (255 - Sample[3]) / 255);
		default:
			// 6 to 9: the sample's first byte replaces one of the texel's.
			return Operation - 6 == Channel ? Sample[0] : (BYTE)T;
		}
	}
}

namespace
{
	// Texel At of a side of Size texels scaled to one of OtherSize, as
	// floats. The sizes come from packages: a result no integer holds
	// names no texel (-1) instead of being converted.
	INT SampleCoordinate(INT At, INT OtherSize, INT Size)
	{
		const FLOAT Scaled = (FLOAT)At * (FLOAT)OtherSize / (FLOAT)Size;
		return Scaled > -2147483648.f && Scaled < 2147483648.f ? (INT)Scaled : -1;
	}
}

void UTexture::CombineTexture(UTexture* Other, INT Operation)
{
	FTextureMip* Mip = GetMip(0);
	if (Format != TF_RGBA8 || !Other || !Mip || USize <= 0 || VSize <= 0)
		return;
	if (FTextureMip* OtherMip = Other->GetMip(0))
		OtherMip->DataArray.Load();
	// The mip's bytes must hold every texel the walk writes.
	if (Mip->USize <= 0 || Mip->VSize <= 0 || (QWORD)Mip->DataArray.Num < (QWORD)Mip->USize * (QWORD)Mip->VSize * 4)
		return;
	if (Operation < 0 || Operation > 9)
		return;
	BYTE* Data = Mip->DataArray.GetData();
	for (INT i = 0; i < Mip->VSize; i++)
		for (INT j = 0; j < Mip->USize; j++)
		{
			const DWORD Packed = Other->GetTexel(SampleCoordinate(j, Other->USize, USize), SampleCoordinate(i, Other->VSize, VSize));
			BYTE Sample[4];
			memcpy(Sample, &Packed, 4);
			BYTE* Texel = Data + ((QWORD)i * Mip->USize + j) * 4;
			BYTE Out[4];
			for (INT c = 0; c < 4; c++)
				Out[c] = CombineChannel(Operation, c, Texel, Sample);
			memcpy(Texel, Out, 4);
		}
	MarkChanged();
}
