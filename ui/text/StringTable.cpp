/*
 * Keeps string entries in tables and the registered tables in one process-wide list, through which
 * a key leads to an entry. The list must be created before lookups can succeed.
 */
#include "ui/text/StringTable.h"
#include "platform/ImageSection.h"

ORVEL_DEFINE_POOL(OrvelStringEntry);

namespace
{
	ENGINE_IMAGE_DATA OrvelStringTables* TheStringTables = nullptr;
}

OrvelStringTable::~OrvelStringTable()
{
	for (OrvelStringEntry* Entry : Entries)
		delete Entry;
}

void OrvelStringTable::ReserveEntries(INT Count)
{
	if (Count > 0)
		Entries.reserve((size_t)Count);
}

void OrvelStringTable::AddEntry(OrvelStringEntry* Entry)
{
	if (Entry)
		OrvelAppend(Entries, Entry);
}

void OrvelStringTables::Register(OrvelStringTable* Table)
{
	if (Table)
		OrvelAppend(Tables, Table);
}

void OrvelStringTables::Unregister(const OrvelStringTable* Table) { OrvelRemoveFirst(Tables, Table); }

OrvelStringEntry* OrvelStringTables::Find(const OrvelStringKey& Key) const
{
	// Only the first table with the id is searched; a later one with the same id is not tried when
	// the entry is missing.
	const OrvelStringTable* Table = OrvelFindById(Tables, Key.TableId);
	return Table ? Table->FindEntry(Key.EntryId) : nullptr;
}

OrvelStringTables* GetStringTables() { return TheStringTables; }

OrvelStringTables* CreateStringTables()
{
	DestroyStringTables();
	TheStringTables = new OrvelStringTables();
	return TheStringTables;
}

void DestroyStringTables()
{
	// Deleting null does nothing, so this may run without a list or twice. CreateStringTables
	// relies on that.
	delete TheStringTables;
	TheStringTables = nullptr;
}
