#pragma once

#include "core/Questions.h"

#include <QString>

// The words of the questions and boxes the session raises, made once from their
// data for every front end.
namespace QuestionWords {

// The offer question: who offers what, and its size.
QString offerText(const OfferQuestion &question);
QString offerTitle();
// The box that saves the next files of a run without asking; empty when the
// question does not offer it.
QString sameFolderText(const OfferQuestion &question);

// What a box of the session is about: its title.
enum class Box {
    Sending,  // our offer or sending could not go on
    Canceled, // the peer declined or ended what we sent
    Receiving, // the peer offers a file
    NotSaved,  // a received file could not be saved
};
QString title(Box box);

} // namespace QuestionWords
