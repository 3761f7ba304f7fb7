#pragma once
// An edit whose text is kept in capitals as the user types.

class QLineEdit;

void ImpostaMaiuscolo(QLineEdit *Edit);
