/*
 * Lays a package out as summary, names, imports, export data and export table, and returns its
 * bytes. The Add methods only append rows and return the number other rows refer to them by; Build
 * turns the rows into bytes without changing them. It writes the summary twice, since the table
 * offsets are known only after the tables are written.
 */
#include "devkit/package/PackageBuilder.h"
#include "core/serialize/MemoryArchive.h"
#include "core/containers/String.h"

INT FPackageBuilder::AddName(const std::string& Text, DWORD Flags)
{
	Names.push_back({Text, Flags, {}});
	return (INT)Names.size() - 1;
}

// Text stays empty and Build writes Raw instead; with empty Bytes it falls back to the empty Text.
INT FPackageBuilder::AddRawName(const std::string& Bytes, DWORD Flags)
{
	FNameRow Row;
	Row.Raw = Bytes;
	Row.Flags = Flags;
	Names.push_back(Row);
	return (INT)Names.size() - 1;
}

// Imports count down from -1 and exports up from 1, so the sign tells the table and row i is -i -
// 1 or i + 1.
INT FPackageBuilder::AddImport(INT ClassPackage, INT ClassName, INT PackageIndex, INT ObjectName)
{
	Imports.push_back({ClassPackage, ClassName, PackageIndex, ObjectName});
	return -(INT)Imports.size();
}

INT FPackageBuilder::AddExport(INT ClassIndex, INT PackageIndex, INT ObjectName, const std::string& Data)
{
	FExportRow Row;
	Row.ClassIndex = ClassIndex;
	Row.PackageIndex = PackageIndex;
	Row.ObjectName = ObjectName;
	Row.Data = Data;
	Exports.push_back(Row);
	return (INT)Exports.size();
}

std::string CompactBytes(INT Value)
{
	TArray<BYTE> Bytes;
	FBufferWriter Writer(Bytes);
	Writer << AR_INDEX(Value);
	return std::string((const char*)Bytes.GetData(), (size_t)Bytes.Num);
}

std::string FPackageBuilder::Build() const
{
	TArray<BYTE> Bytes;
	FBufferWriter W(Bytes);
	// The licensee version is the upper half of FileVersion, 24 by default.
	W.LicenseeVer = (DWORD)FileVersion >> 16;
	// Both calls must write the same number of bytes, or the second would run into the names. They
	// do, as the values are fixed-size and the branch depends only on FileVersion. A forced count
	// changes just the number written, not the rows.
	auto Summary = [&](INT NameOffset, INT ImportOffset, INT ExportOffset) {
		INT Flags = (INT)PackageFlags, Zero = 0, One = 1;
		INT NameCount = ForceNameCount >= 0 ? ForceNameCount : (INT)Names.size();
		INT ImportCount = ForceImportCount >= 0 ? ForceImportCount : (INT)Imports.size();
		INT ExportCount = ForceExportCount >= 0 ? ForceExportCount : (INT)Exports.size();
		INT Tag_ = Tag, Version = FileVersion;
		W << Tag_ << Version << Flags << NameCount << NameOffset << ExportCount << ExportOffset << ImportCount << ImportOffset;
		if ((FileVersion & 0xFFFF) >= 68)
		{
			DWORD G[4] = {Guid[0], Guid[1], Guid[2], Guid[3]};
			W << G[0] << G[1] << G[2] << G[3] << One;
			W << ExportCount << NameCount;
		}
		else
		{
			W << Zero << Zero;
		}
	};
	Summary(0, 0, 0);
	INT NameOffset = W.Tell();
	for (const FNameRow& N : Names)
	{
		if (N.Raw.empty())
		{
			FString Text(N.Text.c_str());
			W << Text;
		}
		else
		{
			std::string Raw = N.Raw;
			W.Serialize(Raw.data(), (INT)Raw.size());
		}
		DWORD Flags = N.Flags;
		W << Flags;
	}
	INT ImportOffset = W.Tell();
	for (const FImportRow& I : Imports)
	{
		INT A = I.ClassPackage, B = I.ClassName, C = I.PackageIndex, D = I.ObjectName;
		W << AR_INDEX(A) << AR_INDEX(B) << C << AR_INDEX(D);
	}
	std::vector<INT> Offsets;
	for (const FExportRow& E : Exports)
	{
		// Noted before the data is written, as this is where the object begins.
		Offsets.push_back(W.Tell());
		W.Serialize((void*)E.Data.data(), (INT)E.Data.size());
	}
	INT ExportOffset = W.Tell();
	for (size_t i = 0; i < Exports.size(); i++)
	{
		const FExportRow& E = Exports[i];
		INT Class = E.ClassIndex, Super = E.SuperIndex, Outer = E.PackageIndex, Name = E.ObjectName;
		DWORD Flags = E.Flags;
		INT Size = E.ForceSize >= 0 ? E.ForceSize : (INT)E.Data.size();
		INT Offset = E.ForceOffset >= 0 ? E.ForceOffset : Offsets[i];
		W << AR_INDEX(Class) << AR_INDEX(Super) << Outer << AR_INDEX(Name) << Flags << AR_INDEX(Size);
		// An export of size 0 has no offset field, also when ForceSize made it 0.
		if (Size)
			W << AR_INDEX(Offset);
	}
	// Overwrites the placeholder summary in place; the bytes after it stay.
	W.Seek(0);
	Summary(NameOffset, ImportOffset, ExportOffset);
	return std::string((const char*)Bytes.GetData(), (size_t)Bytes.Num);
}
