// The question database (.MWD): opening, indexes, questions and resources.
#pragma once

void DB_Startup();
void DB_Shutdown();
void DB_OpenDatabase(const char *name);
void DB_CacheDatabase();
