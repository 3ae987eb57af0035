// Placeholders for the database manager until the reader is built.
#include "database/database.h"

void DB_Startup() {}
void DB_Shutdown() {}
void DB_OpenDatabase(const char *) {}
void DB_CacheDatabase() {}
