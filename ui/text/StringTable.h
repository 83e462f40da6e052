#pragma once
#include "ui/base/Allocator.h"
#include "ui/base/ClassPool.h"
#include "ui/base/Visitor.h"
#include "core/base/Types.h"

// A string of a document's string table: texts show it in place of their
// own string (OrvelTextBase::SetStringEntry). Its text is kept as the
// document gives it ('|' is not turned into a line break).
class OrvelStringEntry : public OrvelHeapObject
{
	ORVEL_POOLED_CLASS(OrvelStringEntry)
public:
	OrvelStringEntry() = default;
	virtual ~OrvelStringEntry() = default;
	OrvelStringEntry(const OrvelStringEntry&) = delete;
	OrvelStringEntry& operator=(const OrvelStringEntry&) = delete;
	virtual void Accept(OrvelVisitor& Visitor) { Visitor.VisitStringEntry(*this); }
	virtual void Touch() {}

	DWORD Id = 0;
	OrvelWideString Text;
};

// A document's string table (made by the factory set's CreateStringTable;
// the document owns it), owning its entries.
class OrvelStringTable : public OrvelHeapObject
{
public:
	OrvelStringTable() = default;
	virtual ~OrvelStringTable();
	OrvelStringTable(const OrvelStringTable&) = delete;
	OrvelStringTable& operator=(const OrvelStringTable&) = delete;
	virtual void Accept(OrvelVisitor& Visitor) { Visitor.VisitStringTable(*this); }
	virtual void Touch() {}

	void ReserveEntries(INT Count);
	// Takes ownership.
	void AddEntry(OrvelStringEntry* Entry);
	// The first entry with the id, or null.
	OrvelStringEntry* FindEntry(DWORD EntryId) const { return OrvelFindById(Entries, EntryId); }
	INT GetEntryCount() const { return (INT)Entries.size(); }
	OrvelStringEntry* GetEntry(INT Index) const { return Index >= 0 && Index < GetEntryCount() ? Entries[Index] : nullptr; }

	DWORD Id = 0;

private:
	OrvelVector<OrvelStringEntry*> Entries;
};

// Where a text finds its string: a table id and an entry id.
struct OrvelStringKey
{
	DWORD TableId = 0;
	DWORD EntryId = 0;
};

// The string tables of the open documents, which the runtime registers as
// it opens a document and removes as it closes one; it owns none of them.
// One per process (a singleton, below), made and destroyed with the
// runtime.
class OrvelStringTables : public OrvelHeapObject
{
public:
	// Appends the table (a null one is ignored).
	void Register(OrvelStringTable* Table);
	// Removes the first occurrence of the table.
	void Unregister(const OrvelStringTable* Table);
	// The first registered table with the key's table id, then in it the
	// first entry with the key's entry id; null when either is missing.
	OrvelStringEntry* Find(const OrvelStringKey& Key) const;
	INT GetTableCount() const { return (INT)Tables.size(); }

private:
	OrvelVector<OrvelStringTable*> Tables;
};

OrvelStringTables* GetStringTables();
// Makes the list (replacing one there was) and answers it.
OrvelStringTables* CreateStringTables();
void DestroyStringTables();
