#pragma once
#include "core/containers/Array.h"

// The engine's growable 8-bit text. Num counts the terminating zero (0 for
// the empty string); Max is exactly the size asked of StringPool for the
// block. Copies always copy the characters.
class FString
{
public:
	TCHAR* Data = nullptr;
	INT Num = 0;
	INT Max = 0;

	FString() = default;
	FString(const TCHAR* Text);
	FString(const FString& Other);
	~FString();

	FString& operator=(const FString& Other);
	FString& operator=(const TCHAR* Text);
	FString& operator+=(const TCHAR* Text);
	FString& operator+=(const FString& Other) { return *this += *Other; }
	// Replaces the text by LengthA characters of A, LengthB of B and
	// LengthC of C (null parts with length 0 are left out) in one block of
	// exactly that size; the parts may lie inside this string.
	void AssignJoined(const TCHAR* A, INT LengthA, const TCHAR* B, INT LengthB, const TCHAR* C = nullptr, INT LengthC = 0);

	// The text; never null.
	const TCHAR* operator*() const { return Num ? Data : EmptyText; }
	INT Len() const { return Num ? Num - 1 : 0; }
	bool IsEmpty() const { return Num == 0; }

	// Path join: this string, "/" unless it is empty or already ends in
	// one, then the text.
	FString operator*(const TCHAR* Text) const;
	FString operator*(const FString& Other) const { return *this * *Other; }

	// At most Count characters from Start; a start or count out of range
	// is clamped, and a negative one gives the empty string.
	FString Mid(INT Start, INT Count = MAXINT) const;
	// Position of the first (or, FromRight, the last) exact occurrence of
	// Text; -1 when there is none.
	INT InStr(const TCHAR* Text, bool FromRight = false) const;
	INT InStr(const FString& Text, bool FromRight = false) const { return InStr(*Text, FromRight); }

	// Formatted text, cut at 4095 characters.
	static FString Printf(const TCHAR* Fmt, ...) __attribute__((format(printf, 1, 2)));
	static FString FromChar(TCHAR Ch);

	static const TCHAR EmptyText[1];

	friend FArchive& operator<<(FArchive& Ar, FString& S);

private:
	void AssignText(const TCHAR* Text, INT Count);
	void ReleaseBlock();
};

// Concatenation; the result holds exactly its text.
FString operator+(const FString& A, const TCHAR* B);
inline FString operator+(const FString& A, const FString& B) { return A + *B; }

// Strings used as keys compare their texts without case.
bool operator==(const FString& A, const FString& B);
bool operator==(const FString& A, const TCHAR* B);
inline bool operator!=(const FString& A, const FString& B) { return !(A == B); }
inline bool operator!=(const FString& A, const TCHAR* B) { return !(A == B); }

// The clipboard text.
void ClipboardCopy(const TCHAR* Text);
FString ClipboardPaste();
