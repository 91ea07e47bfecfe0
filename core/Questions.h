#pragma once

#include <QString>
#include <QtGlobal>

// What the session asks its user. It never waits for the answer: it signals the
// question and goes on; the answer comes back later as an intent carrying the
// question's id, and an answer to a question that has become void is dropped.
// A question carries data; Words makes its sentences.

// The peer offers a file: take it? The answer is Session::answerOffer().
struct OfferQuestion
{
    quint64 id = 0;
    QString peerName; // the nickname, or "The peer"
    QString peerNick; // the nickname as it stands, maybe empty
    QString fileName; // as offered, made safe
    QString sizeText; // as offered
    qint64 size = 0;
    // Besides yes or no, the answer may say to save the next files of the run in
    // the same folder without asking.
    bool offersSameFolder = false;
};

// Where to save the file just accepted; the answer is Session::chooseSaveTarget().
struct SaveQuestion
{
    quint64 id = 0;
    QString fileName; // the name to propose
    QString filter;   // "description|pattern|description|pattern"
};
