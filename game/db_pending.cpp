// Placeholders for the database tables until the reader lands.
#include "game/db_pending.h"
#include "system/lb.h"

QuestionList *DB_Subjects = nullptr;
uint16_t DB_SubjectCount = 0;
uint16_t *DB_QuestionSubject = nullptr;
uint16_t DB_QuestionCount = 0;

QuestionRecord *DB_ReadQuestion(int16_t number)
{
    LB_Quit("DB_ReadQuestion: Invalid question #%d", number);
}
void DB_FreeQuestion(QuestionRecord *) {}
char *DB_ReadResource(const char *) { return nullptr; }
