// Database names the game uses, declared here until the database reader lands.
#pragma once

#include <cstdint>

struct QuestionList {
    const char *name;
    uint16_t count;
    uint16_t *questions;
};

struct QuestionRecord {
    char *text[16];
    uint16_t answerCount;
    uint16_t qci;
    uint16_t subject;
    int16_t rightAnswer;
    int16_t shownAnswer;
};

extern QuestionList *DB_Subjects;
extern uint16_t DB_SubjectCount;
extern uint16_t *DB_QuestionSubject;
extern uint16_t DB_QuestionCount;

QuestionRecord *DB_ReadQuestion(int16_t number);
void DB_FreeQuestion(QuestionRecord *record);
char *DB_ReadResource(const char *name);
