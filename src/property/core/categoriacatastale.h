#pragma once
/// @file
/// The cadastral category of a building in its one form: the group's letter and the number without
/// zeros in front ("A10", "C1", "D5"), as the IMU groups name the categories and as the column of
/// three characters holds them. Papers write "A/10", the cadastre's property list "A10" or "A02",
/// people "a10" or "A 10": all are read as the same category. The categories are those of the
/// cadastre: A/1-A/11, B/1-B/8, C/1-C/7, D/1-D/10, E/1-E/9, F/1-F/7.

#include <QString>

#include <optional>

/// The category of a text in its form: a letter of the groups, then "/" or spaces or nothing, then
/// the number (one or two digits, zeros in front allowed), in capitals or not; nothing for a text
/// that is no cadastral category.
std::optional<QString> FormaCategoriaCatastale(const QString &Testo);

/// A text as every reader of the category takes it: its category's form, empty when it is none (no
/// group is proposed for it and no test takes it, as for a category not given).
QString CategoriaCatastale(const QString &Testo);

/// What a refusal says: the form expected and the categories there are.
QString CategoriaCatastaleAttesa();
