/*
 * Stores each string in one StringPool block, where Num counts the terminator and Max is the
 * block's size. An empty string has Num 0 and no block. Assignments and growing appends fill a new
 * block before the old one goes back, so a source may point into the string being changed. Loading
 * checks the stored count before it replaces the text, and the clipboard at the end is one more
 * such string.
 */
#include "core/containers/String.h"
#include "core/base/MemCopy.h"
#include "core/containers/CString.h"
#include "core/base/PoolAllocator.h"

#include <cstdio>
#include <cstring>

const TCHAR FString::EmptyText[1] = {0};

namespace
{
	TCHAR* TakeBlock(INT Size)
	{
		if (Size <= 0)
			return nullptr;
		TCHAR* Block = (TCHAR*)StringPool.Malloc((DWORD)Size);
		if (!Block)
			EngineOutOfMemory((QWORD)Size, "FString");
		return Block;
	}
	// Size must be the size the block was taken with, which is why callers pass Max and not Num.
	void GiveBlock(TCHAR* Block, INT Size)
	{
		if (Block)
			StringPool.Free(Block, (DWORD)Size);
	}
}

void FString::ReleaseBlock()
{
	GiveBlock(Data, Max);
	Data = nullptr;
	Num = Max = 0;
}

// Replaces the text by Count characters and a terminator (Count 0 gives the
// empty string). The new block is filled before the old one goes back, so
// the text may lie inside the old block.
void FString::AssignText(const TCHAR* Text, INT Count)
{
	INT NewNum = Count ? Count + 1 : 0;
	TCHAR* NewData = TakeBlock(NewNum);
	if (NewNum)
	{
		MemCopy(NewData, Text, Count);
		NewData[Count] = 0;
	}
	GiveBlock(Data, Max);
	Data = NewData;
	Num = Max = NewNum;
}

// The lengths leave out terminators. The pieces may lie in the old block, which goes back only
// after they are copied.
void FString::AssignJoined(const TCHAR* A, INT LengthA, const TCHAR* B, INT LengthB, const TCHAR* C, INT LengthC)
{
	SQWORD Count = (SQWORD)LengthA + LengthB + LengthC;
	if (Count + 9 > MAXINT)
		EngineOutOfMemory((QWORD)Count + 1, "FString");
	INT NewNum = Count ? (INT)Count + 1 : 0;
	TCHAR* NewData = TakeBlock(NewNum);
	if (NewNum)
	{
		// Plain copies: texts of a few characters gain nothing from the
		// engine's block copy.
		if (LengthA)
			memcpy(NewData, A, (size_t)LengthA);
		if (LengthB)
			memcpy(NewData + LengthA, B, (size_t)LengthB);
		if (LengthC)
			memcpy(NewData + LengthA + LengthB, C, (size_t)LengthC);
		NewData[Count] = 0;
	}
	GiveBlock(Data, Max);
	Data = NewData;
	Num = Max = NewNum;
}

FString::FString(const TCHAR* Text)
{
	if (Text && *Text)
		AssignText(Text, (INT)strlen(Text));
}

FString::FString(const FString& Other)
{
	if (Other.Num)
	{
		// Only the used part is copied, so spare room from appends does not carry over.
		Num = Max = Other.Num;
		Data = TakeBlock(Max);
		MemCopy(Data, Other.Data, Num);
	}
}

FString::~FString()
{
	ReleaseBlock();
}

FString& FString::operator=(const FString& Other)
{
	if (this != &Other)
		AssignText(*Other, Other.Len());
	return *this;
}

FString& FString::operator=(const TCHAR* Text)
{
	// Assigning the string's own Data changes nothing; a null Text empties the string.
	if (Text != Data)
		AssignText(Text ? Text : "", Text ? (INT)strlen(Text) : 0);
	return *this;
}

FString& FString::operator+=(const TCHAR* Text)
{
	if (!Text || !*Text)
		return *this;
	// Measured before anything moves, because appending a string to itself overwrites the
	// terminator that strlen needs.
	INT Len = (INT)strlen(Text);
	INT OldNum = Num;
	// Num already includes a terminator unless the string is empty: "ab" (Num 3) plus "cd" gives
	// 5, while an empty string plus "cd" gives 3.
	INT NewNum = OldNum ? OldNum + Len : Len + 1;
	if ((SQWORD)NewNum + 8 > MAXINT)
		EngineOutOfMemory((QWORD)NewNum, "FString");
	TCHAR* OldData = Data;
	INT OldMax = Max;
	Num = NewNum;
	if (NewNum > Max)
	{
		Max = NewNum + 8;
		Data = TakeBlock(Max);
		if (OldMax)
			MemCopy(Data, OldData, OldMax);
	}
	// The text may be this string's own: it is copied before the old
	// block goes back, and memmove copes with the overlap of an append in
	// place.
	memmove(Data + (OldNum ? OldNum - 1 : 0), Text, (size_t)Len);
	Data[NewNum - 1] = 0;
	if (Data != OldData)
		GiveBlock(OldData, OldMax);
	return *this;
}

FString FString::operator*(const TCHAR* Text) const
{
	FString Result(*this);
	// Num - 2 is the last character, before the terminator. "maps" and "maps/" both join with "a"
	// to "maps/a"; an empty left side gets no slash.
	if (Num && Data[Num - 2] != '/')
		Result += "/";
	Result += Text;
	return Result;
}

FString FString::Mid(INT Start, INT Count) const
{
	// A negative start or count gives nothing; otherwise both clamp to the
	// text, compared unsigned.
	if (Start < 0 || Count < 0)
		return FString();
	DWORD L = (DWORD)Len();
	DWORD First = (DWORD)Start < L ? (DWORD)Start : L;
	// Two non-negative INTs cannot wrap a DWORD. For "engine", Mid(4, 10) has End 14 cut to 6 and
	// gives "ne"; Mid(9, 2) has both ends at 6 and gives nothing.
	DWORD End = (DWORD)Start + (DWORD)Count;
	End = End < First ? First : End < L ? End
										: L;
	FString Result;
	if (End > First)
		Result.AssignText(Data + First, (INT)(End - First));
	return Result;
}

INT FString::InStr(const TCHAR* Text, bool FromRight) const
{
	if (!Text)
		return INDEX_NONE;
	if (!FromRight)
	{
		const TCHAR* Found = strstr(**this, Text);
		return Found ? (INT)(Found - **this) : INDEX_NONE;
	}
	INT L = Len();
	for (INT i = L - 1; i >= 0; i--)
	{
		INT j = 0;
		// The terminator in Data stops the match, so a Text longer than the rest is not read past
		// the end. An empty Text matches at the last character here, but at 0 from the left.
		while (Text[j] && Data[i + j] == Text[j])
			j++;
		if (!Text[j])
			return i;
	}
	return INDEX_NONE;
}

FString operator+(const FString& A, const TCHAR* B)
{
	FString Joined(A);
	Joined += B;
	// Copying again drops the spare bytes that the append left in Joined's block.
	return FString(*Joined);
}

FString FString::Printf(const TCHAR* Fmt, ...)
{
	TCHAR Buffer[4096];
	va_list Args;
	va_start(Args, Fmt);
	FormatToBufferV(Buffer, sizeof(Buffer), Fmt, Args);
	va_end(Args);
	return FString(Buffer);
}

FString FString::FromChar(TCHAR Ch)
{
	TCHAR Text[2] = {Ch, 0};
	return FString(Text);
}

bool operator==(const FString& A, const FString& B)
{
	return StrCompareNoCase(*A, *B) == 0;
}

bool operator==(const FString& A, const TCHAR* B)
{
	// A null B compares as the empty text.
	return StrCompareNoCase(*A, B ? B : "") == 0;
}

FArchive& operator<<(FArchive& Ar, FString& S)
{
	if (Ar.IsLoading || Ar.IsSaving)
		Ar.CountBytes(S.Num, S.Max);
	else
		Ar.CountBytes((SQWORD)S.Num + (SQWORD)sizeof(FArray), (SQWORD)S.Max + (SQWORD)sizeof(FArray));

	// The count is read into a copy, so S still describes its old block until the checks below
	// have passed.
	INT SaveNum = S.Num;
	Ar << AR_INDEX(SaveNum);
	if (!Ar.IsLoading)
	{
		if (S.Num)
			Ar.Serialize(S.Data, S.Num);
		return Ar;
	}

	// A negative count marks 16-bit characters. It is negated in 64 bits because the lowest INT
	// has no positive counterpart.
	SQWORD Count = SaveNum < 0 ? -(SQWORD)SaveNum : (SQWORD)SaveNum;
	bool Wide = SaveNum < 0;
	if (Ar.MaxSerializeSize && Count > Ar.MaxSerializeSize)
	{
		Ar.IsError = 1;
		Ar.IsCriticalError = 1;
		return Ar;
	}
	if (Ar.IsError)
		return Ar;
	INT Left = Ar.BytesLeft();
	// A count of -6 needs 12 bytes. The size check is skipped when BytesLeft answers INDEX_NONE; a
	// rejected count leaves S with its old text.
	if (Count > MAXINT - 8 || (Left != INDEX_NONE && Count * (Wide ? 2 : 1) > Left))
	{
		Ar.IsError = 1;
		return Ar;
	}
	GiveBlock(S.Data, S.Max);
	S.Num = S.Max = (INT)Count;
	S.Data = TakeBlock(S.Max);
	if (Wide)
	{
		for (INT i = 0; i < S.Num; i++)
		{
			_WORD Ch = 0;
			Ar << Ch;
			// Characters above 255 do not fit a TCHAR and become 0x7F; 0xE9 keeps its byte value.
			S.Data[i] = Ch > 255 ? (TCHAR)0x7F : (TCHAR)(BYTE)Ch;
		}
	}
	else if (S.Num)
	{
		Ar.Serialize(S.Data, S.Num);
	}
	// Bytes from outside may lack the terminator.
	if (S.Num)
		S.Data[S.Num - 1] = 0;
	// A lone terminator is the empty string, which must hold no block: operator* reads Data[Num -
	// 2] whenever Num is not 0.
	if (S.Num == 1)
		S.ReleaseBlock();
	return Ar;
}

namespace
{
	// The clipboard lives in this process only; the platform's own is not touched. The string is
	// built on first use.
	FString& ClipboardText()
	{
		static FString Text;
		return Text;
	}
}

void ClipboardCopy(const TCHAR* Text)
{
	ClipboardText() = Text;
}

FString ClipboardPaste()
{
	return ClipboardText();
}
