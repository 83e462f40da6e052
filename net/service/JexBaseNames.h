#pragma once

// Registers the script event and function names of the game base package
// ("jexBase") in the name table, once per run; later calls return at once.
// Every native of the package calls it first.
void RegisterJexBaseNames();
