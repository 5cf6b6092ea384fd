#pragma once
// Answers a modal window from inside its modal loop: `answer` runs once the
// next modal window other than `except` is up, and the window is closed
// afterwards if `answer` left it open. A window that never comes fails the
// test after a few seconds instead of hanging it.

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

inline void AnswerModal(std::function<void(QWidget* modal)> answer, QWidget* except = nullptr) {
    auto* poll = new QTimer(qApp);
    auto* waited = new QElapsedTimer;
    waited->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, waited, except, answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool up = modal != nullptr && modal != except && modal->isVisible();
        if (!up && waited->elapsed() < 5000) return;
        poll->stop();
        poll->deleteLater();
        delete waited;
        if (!up) {
            QTest::qFail("no modal window came up", __FILE__, __LINE__);
            if (modal != nullptr) modal->close();
            return;
        }
        // A check that fails inside `answer` returns early: close the window
        // then, or the test would hang in its modal loop.
        QPointer<QWidget> answered(modal);
        answer(modal);
        if (answered && answered->isVisible()) answered->close();
    });
    poll->start(5);
}
