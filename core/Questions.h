#pragma once

#include <QString>
#include <QtGlobal>

// What the session asks its user. It never waits for the answer: it signals the
// question and goes on; the answer comes back later as an intent carrying the
// question's id, and an answer to a question that has become void is dropped.

// The peer offers a file: take it? The answer is Session::answerOffer().
struct OfferQuestion
{
    quint64 id = 0;
    QString text;      // the question as the window shows it
    QString title;     // its title
    QString checkText; // the box that saves the next files of a run without asking
    QString peerName;
    QString fileName; // as offered, made safe
    QString sizeText; // as offered
    qint64 size = 0;
};

// Where to save the file just accepted; the answer is Session::chooseSaveTarget().
struct SaveQuestion
{
    quint64 id = 0;
    QString fileName; // the name to propose
    QString filter;   // "description|pattern|description|pattern"
};
