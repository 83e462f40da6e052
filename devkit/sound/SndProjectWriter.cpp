/*
 * Builds the data block first, noting where each table starts, and then writes the header that
 * holds those offsets and puts the data behind it. The table of contents is made separately from
 * the listed files and the banks, grouped by the engine's hash. Writing to disk saves the project
 * and each bank under the names used in that table.
 */
#include "devkit/sound/SndProjectWriter.h"
#include "devkit/sound/SndDataWriter.h"

#include "sound/tumsa/banks/SndProject.h"
#include "sound/tumsa/data/SndToc.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
	// Fills a field of exactly Size bytes: the text is cut to Size - 1 and the rest is zero, so
	// the field always ends in a zero.
	void PutText(std::vector<BYTE>& Out, const std::string& Text, size_t Size)
	{
		for (size_t i = 0; i < Size; i++)
			Out.push_back(i < Text.size() && i + 1 < Size ? (BYTE)Text[i] : 0);
	}

	// Byte offsets from the start of the data block, not of the file.
	struct FLayout
	{
		DWORD Reverbs, Kept, NamedLists, References, BankSets, BankLists, Toc, End;
	};
}

FSndProjectWriter::FSndProjectWriter() : Version(SND_PROJECT_VERSION)
{
}

std::vector<BYTE> FSndProjectWriter::WriteToc() const
{
	std::vector<std::vector<FSndProjectFile>> Buckets(SND_TOC_BUCKETS);
	auto Add = [&](const std::string& Name, bool IsLocalised) {
		const INT Bucket = SND_fn_lGetTocBucket(Name.c_str());
		// A name for which the hash gives a negative bucket is left out of the table.
		if (Bucket >= 0)
			Buckets[(size_t)Bucket].push_back({Name, IsLocalised});
	};
	for (const FSndProjectFile& F : Files)
		Add(F.Name, F.Localised);
	for (const auto& [Name, Bank] : Banks)
		Add(Name + ".SB4", false);
	std::vector<BYTE> Out;
	for (const auto& Bucket : Buckets)
	{
		// Empty buckets still write their count of 0, as the buckets follow one another without
		// any index.
		SndPut32(Out, (DWORD)Bucket.size());
		for (const FSndProjectFile& F : Bucket)
		{
			PutText(Out, F.Name, SND_TOC_NAME_SIZE);
			SndPut32(Out, F.Localised ? 1u : 0u);
		}
	}
	return Out;
}

std::vector<BYTE> FSndProjectWriter::Write() const
{
	std::vector<BYTE> Data;
	FLayout L = {};
	L.Reverbs = (DWORD)Data.size();
	for (const auto& R : Reverbs)
		for (DWORD W : R)
			SndPut32(Data, W);
	L.Kept = (DWORD)Data.size();
	for (const auto& R : Kept)
		for (DWORD W : R)
			SndPut32(Data, W);
	L.NamedLists = (DWORD)Data.size();
	for (const auto& [Name, Key] : NamedLists)
	{
		// 256 bytes of name and 4 of key make the 260 that BankSetOffset counts for each list.
		PutText(Data, Name, 256);
		SndPut32(Data, Key);
	}
	L.References = (DWORD)Data.size();
	for (DWORD Id : References)
	{
		SndPut32(Data, 0);
		SndPut32(Data, Id);
		SndPut32(Data, 0);
		SndPut32(Data, 0);
		SndPut32(Data, 0);
	}
	L.BankSets = (DWORD)Data.size();
	// The bank lists come after all set records, so their place is worked out ahead. ListAt then
	// moves on by each set's entries, which holds only while the bytes written below match the two
	// size constants.
	L.BankLists = L.BankSets + (DWORD)(BankSets.size() * SND_BANK_SET_RECORD_SIZE);
	DWORD ListAt = L.BankLists;
	for (const FSndProjectBankSet& S : BankSets)
	{
		PutText(Data, S.Name, 52);
		SndPut32(Data, (DWORD)S.State);
		SndPut32(Data, S.Banks.empty() ? 0u : ListAt);
		SndPut32(Data, (DWORD)S.Banks.size());
		ListAt += (DWORD)(S.Banks.size() * SND_BANK_SET_ENTRY_SIZE);
	}
	for (const FSndProjectBankSet& S : BankSets)
		for (const std::string& Bank : S.Banks)
		{
			PutText(Data, Bank, 52);
			SndPut32(Data, 0);
			SndPut32(Data, 0);
		}
	L.Toc = (DWORD)Data.size();
	const std::vector<BYTE> Toc = WriteToc();
	Data.insert(Data.end(), Toc.begin(), Toc.end());
	L.End = (DWORD)Data.size();

	std::vector<BYTE> Out;
	SndPut32(Out, Version);
	SndPut32(Out, NameLength);
	// Pads a short tag with spaces, so "MAP" becomes "MAP ". PutText ends the field with a zero,
	// so five bytes are written and the last is dropped.
	PutText(Out, Tag + "    ", 5);
	Out.pop_back();
	SndPut32(Out, 0);
	SndPut32(Out, Localised ? 1u : 0u);
	SndPut32(Out, Setting20);
	SndPut32(Out, MaxStreams);
	DWORD Bits;
	// Stores the float's bit pattern, not its value converted to an integer.
	memcpy(&Bits, &Setting28, 4);
	SndPut32(Out, Bits);
	for (DWORD W : Settings32)
		SndPut32(Out, W);
	SndPut32(Out, (DWORD)HeaderSize);
	SndPut32(Out, L.End);
	SndPut32(Out, (DWORD)PrefetchLength);
	auto PutTable = [&](DWORD Offset, size_t Count) {
		SndPut32(Out, Offset);
		SndPut32(Out, (DWORD)Count);
	};
	PutTable(L.Reverbs, Reverbs.size());
	PutTable(L.Kept, Kept.size());
	PutTable(L.NamedLists, NamedLists.size());
	PutTable(L.References, References.size());
	PutTable(L.BankSets, BankSets.size());
	SndPut32(Out, TocSizeWord < 0 ? (DWORD)Toc.size() : (DWORD)TocSizeWord);
	SndPut32(Out, L.Toc);
	SndPut32(Out, RendererCount);
	// Two empty tables, both pointing at the end of the data.
	PutTable(L.End, 0);
	PutTable(L.End, 0);
	for (INT D : FadeDurations)
		SndPut32(Out, (DWORD)D);
	for (DWORD C : FadeCurves)
		SndPut32(Out, C);
	for (INT R : RollOff)
		SndPut32(Out, (DWORD)R);
	// The 51st word, which completes the 204 bytes of HeaderSize; a word added or removed above
	// must change that constant too.
	SndPut32(Out, EventNames ? 1u : 0u);
	Out.insert(Out.end(), Data.begin(), Data.end());
	return Out;
}

void FSndProjectWriter::WriteFiles(const std::string& Folder, const std::string& Project) const
{
	std::filesystem::create_directories(Folder);
	const std::vector<BYTE> Bytes = Write();
	std::ofstream(Folder + "/" + Project + ".SP4", std::ios::binary).write((const char*)Bytes.data(), (std::streamsize)Bytes.size());
	for (const auto& [Name, Bank] : Banks)
	{
		const std::vector<BYTE> BankBytes = Bank.Write();
		std::ofstream(Folder + "/" + Name + ".SB4", std::ios::binary)
			.write((const char*)BankBytes.data(), (std::streamsize)BankBytes.size());
	}
}

size_t FSndProjectWriter::BankSetOffset() const
{
	// Counts from the start of the file, unlike the offsets in the header. The factors are the
	// record sizes that Write produces, such as 7 words or 28 bytes per reverb, and must change
	// with it.
	size_t At = HeaderSize + Reverbs.size() * 28 + Kept.size() * 20 + NamedLists.size() * 260 + References.size() * 20;
	return At;
}

size_t FSndProjectWriter::TocOffset() const
{
	size_t At = BankSetOffset() + BankSets.size() * SND_BANK_SET_RECORD_SIZE;
	for (const FSndProjectBankSet& S : BankSets)
		At += S.Banks.size() * SND_BANK_SET_ENTRY_SIZE;
	return At;
}

void SndLoadTocOfNoFiles()
{
	// Static, so the bytes behind the pointer passed below outlive this call; the image is built
	// once and holds only zero counts.
	static const std::vector<BYTE> Image = FSndProjectWriter().WriteToc();
	SND_fn_vEnableToc();
	SND_fn_vLoadToc({(DWORD)Image.size(), Image.data()});
}
