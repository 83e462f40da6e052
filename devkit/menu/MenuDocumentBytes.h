#pragma once
#include "devkit/menu/MenuDocumentWriter.h"
#include "core/base/Types.h"

#include <string>
#include <vector>

// Little-endian bytes of the menu document writer, field by field.
class FMenuDocBytes
{
public:
	void Raw(const void* Data, size_t Size)
	{
		const BYTE* From = static_cast<const BYTE*>(Data);
		Bytes.insert(Bytes.end(), From, From + Size);
	}
	template<class T> void Value(T Item) { Raw(&Item, sizeof(Item)); }
	void Flag(bool On) { Value<BYTE>(On ? 1 : 0); }
	void String(const std::string& Text)
	{
		Value<DWORD>((DWORD)Text.size());
		Raw(Text.data(), Text.size());
	}
	void Wide(const std::u16string& Text)
	{
		Value<DWORD>((DWORD)Text.size());
		for (char16_t Unit : Text)
			Value<_WORD>((_WORD)Unit);
	}

	// An s32 kind field, its offset noted.
	void Kind(INT Number, EMenuDocKindField Field)
	{
		if (Kinds)
			Kinds->push_back({Bytes.size(), Field});
		Value<INT>(Number);
	}

	std::vector<BYTE> Bytes;
	std::vector<FMenuDocKindOffset>* Kinds = nullptr;
};

struct FMenuDocSymbol;

// The symbol entry (type and record) of a symbol.
void WriteMenuDocSymbol(FMenuDocBytes& Out, const FMenuDocSymbol& Symbol);
// Adds what a symbol holds to the class counts.
void CountMenuDocSymbol(const FMenuDocSymbol& Symbol, std::vector<INT>& Counts);
