/*
 * Turns a menu description into one byte buffer in a single forward pass: header, resources, class
 * counts, symbols, optional string table, default image name. The counts precede the symbols they
 * describe, so a separate walk over the symbols gathers them first. Contradictory fields are
 * written without complaint.
 */
#include "devkit/menu/MenuDocumentWriter.h"
#include "devkit/menu/MenuDocumentBytes.h"

namespace
{
	using FDocBytes = FMenuDocBytes;

	void WriteFontBody(FDocBytes& Out, const FMenuDocFont& Font)
	{
		// A clear flag writes no placeholder, so the next field moves up.
		if (!Font.WriteBody)
			return;
		Out.Value<INT>(Font.NominalHeight);
		Out.Value<INT>(Font.Value);
	}
}

std::vector<INT> MenuDocumentClassCounts(const FMenuDocumentSpec& Spec)
{
	std::vector<INT> Counts(56, 0);
	for (const FMenuDocSymbol& Symbol : Spec.Symbols)
		CountMenuDocSymbol(Symbol, Counts);
	// The last of the 56 slots is the string count; strings without the table flag count as none
	// and are not written.
	if (Spec.HasStringTable)
		Counts[55] = (INT)Spec.Strings.size();
	return Counts;
}

std::vector<BYTE> WriteMenuDocument(const FMenuDocumentSpec& Spec, std::vector<FMenuDocKindOffset>* Kinds)
{
	FDocBytes Out;
	Out.Kinds = Kinds;
	// The magic fills exactly five bytes: "ORV" gets two zeros after it, and a sixth letter is
	// dropped.
	Out.Raw(Spec.Magic.data(), Spec.Magic.size() < 5 ? Spec.Magic.size() : 5);
	for (size_t Pad = Spec.Magic.size(); Pad < 5; Pad++)
		Out.Value<BYTE>(0);
	Out.Value<DWORD>(Spec.Marker);
	Out.Value<DWORD>(Spec.Version);
	Out.Value<BYTE>(Spec.Flags);

	Out.String(Spec.Name);
	Out.Value<SWORD>(Spec.DesignWidth);
	Out.Value<SWORD>(Spec.DesignHeight);
	Out.Value<DWORD>((DWORD)Spec.Images.size());
	for (const FMenuDocImage& Image : Spec.Images)
	{
		Out.Value<DWORD>(Image.Id);
		Out.String(Image.File);
		Out.Value<SWORD>(Image.Left);
		Out.Value<SWORD>(Image.Top);
		Out.Value<SWORD>(Image.Right);
		Out.Value<SWORD>(Image.Bottom);
	}
	Out.Value<DWORD>((DWORD)Spec.LocalFonts.size());
	for (const FMenuDocFont& Font : Spec.LocalFonts)
	{
		Out.Value<INT>(Font.Type);
		Out.String(Font.Name);
		WriteFontBody(Out, Font);
		Out.String(Font.FileOrKey);
	}
	Out.Value<DWORD>((DWORD)Spec.SharedFonts.size());
	for (const FMenuDocFont& Font : Spec.SharedFonts)
	{
		Out.Value<INT>(Font.Type);
		Out.String(Font.Name);
		Out.String(Font.FileOrKey);
		// The body comes last here but before the key in a local entry; swapping either order
		// shifts the fields.
		WriteFontBody(Out, Font);
	}
	Out.Value<DWORD>((DWORD)Spec.TextStyles.size());
	for (const FMenuDocTextStyle& Style : Spec.TextStyles)
	{
		Out.String(Style.Name);
		Out.String(Style.FontName);
		// With no font name the record ends here and FontDocument is left out.
		if (!Style.FontName.empty())
			Out.String(Style.FontDocument);
	}
	const std::vector<INT> Counts = Spec.ClassCounts.empty() ? MenuDocumentClassCounts(Spec) : Spec.ClassCounts;
	// A list of three counts gives three values and 53 zeros; entries past 56 are ignored.
	for (size_t Index = 0; Index < 56; Index++)
		Out.Value<INT>(Index < Counts.size() ? Counts[Index] : 0);
	// Only the number changes: a field of 5 with two symbols writes 5, then two records.
	Out.Value<DWORD>(Spec.SymbolCountField >= 0 ? (DWORD)Spec.SymbolCountField : (DWORD)Spec.Symbols.size());
	for (const FMenuDocSymbol& Symbol : Spec.Symbols)
		WriteMenuDocSymbol(Out, Symbol);
	// These bytes carry no length of their own.
	Out.Raw(Spec.SymbolBytes.data(), Spec.SymbolBytes.size());
	Out.Flag(Spec.HasStringTable);
	if (Spec.HasStringTable)
	{
		Out.Value<DWORD>(Spec.StringTableId);
		Out.Value<INT>((INT)Spec.Strings.size());
		for (const FMenuDocStringEntry& Entry : Spec.Strings)
		{
			Out.Value<DWORD>(Entry.Id);
			Out.Wide(Entry.Text);
		}
	}
	Out.String(Spec.DefaultImage);
	return Out.Bytes;
}
