<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>EntryEditor</name>
    <message>
        <source>Edit entries</source>
        <translation>Editar entradas</translation>
    </message>
    <message>
        <source>Add a row after this one</source>
        <translation>Añadir una fila después de esta</translation>
    </message>
    <message>
        <source>First line</source>
        <translation>Primera línea</translation>
    </message>
    <message>
        <source>First line:</source>
        <translation>Primera línea:</translation>
    </message>
    <message>
        <source>Second line</source>
        <translation>Segunda línea</translation>
    </message>
    <message>
        <source>Second line:</source>
        <translation>Segunda línea:</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Orden</translation>
    </message>
    <message>
        <source>Command (&quot;!&quot; first for one on PATH):</source>
        <translation>Orden (&quot;!&quot; delante si está en el PATH):</translation>
    </message>
    <message>
        <source>Changed</source>
        <translation>Cambiado</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>Icono</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Moved</source>
        <translation>Movida</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Bajar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Delete the row “%1”?</source>
        <translation>¿Borrar la fila «%1»?</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>Borrada</translation>
    </message>
    <message>
        <source>Undo the last edit</source>
        <translation>Deshacer el último cambio</translation>
    </message>
    <message>
        <source>Undone</source>
        <translation>Deshecho</translation>
    </message>
    <message>
        <source>Row %1 of tab %2</source>
        <translation>Fila %1 de la pestaña %2</translation>
    </message>
    <message>
        <source>A row needs a command. Command (&quot;!&quot; first for one on PATH):</source>
        <translation>Una fila necesita una orden. Orden (&quot;!&quot; delante si está en el PATH):</translation>
    </message>
    <message>
        <source>First line of the new row:</source>
        <translation>Primera línea de la fila nueva:</translation>
    </message>
    <message>
        <source>Second line of the new row:</source>
        <translation>Segunda línea de la fila nueva:</translation>
    </message>
    <message>
        <source>Row added</source>
        <translation>Fila añadida</translation>
    </message>
</context>
<context>
    <name>Halvek</name>
    <message>
        <source>Settings not copied</source>
        <translation>Ajustes no copiados</translation>
    </message>
    <message>
        <source>There is no settings file at:</source>
        <translation>No hay archivo de ajustes en:</translation>
    </message>
    <message>
        <source>The settings file cannot be read:</source>
        <translation>No se puede leer el archivo de ajustes:</translation>
    </message>
    <message>
        <source>The settings file is empty:</source>
        <translation>El archivo de ajustes está vacío:</translation>
    </message>
    <message>
        <source>The menu shows as soon as the file is there.</source>
        <translation>El menú aparece en cuanto el archivo esté ahí.</translation>
    </message>
    <message>
        <source>Launcher</source>
        <translation>Lanzador</translation>
    </message>
    <message>
        <source>Tab %1</source>
        <translation>Pestaña %1</translation>
    </message>
    <message>
        <source>No entries</source>
        <translation>Sin entradas</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Edit entries</source>
        <translation>Editar entradas</translation>
    </message>
    <message>
        <source>Last output</source>
        <translation>Última salida</translation>
    </message>
    <message>
        <source>This tab only</source>
        <translation>Solo esta pestaña</translation>
    </message>
    <message>
        <source>All tabs</source>
        <translation>Todas las pestañas</translation>
    </message>
    <message>
        <source>Problems</source>
        <translation>Problemas</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Elegir</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>This entry has no command</source>
        <translation>Esta entrada no tiene orden</translation>
    </message>
    <message>
        <source>Give it one with Edit entries, Command</source>
        <translation>Póngale una con Editar entradas, Orden</translation>
    </message>
    <message>
        <source>Refused: the command holds a NUL byte. Nothing was run.</source>
        <translation>Rechazada: la orden contiene un byte NUL. No se ejecutó nada.</translation>
    </message>
    <message>
        <source>Refused: the command holds bytes that are not valid UTF-8 text. Nothing was run.</source>
        <translation>Rechazada: la orden contiene bytes que no son texto UTF-8 válido. No se ejecutó nada.</translation>
    </message>
    <message>
        <source>Refused: the command has characters that %1 cannot hold. Nothing was run.</source>
        <translation>Rechazada: la orden tiene caracteres que %1 no puede representar. No se ejecutó nada.</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Detenida</translation>
    </message>
    <message>
        <source>The shell could not be started</source>
        <translation>No se pudo iniciar el intérprete de órdenes</translation>
    </message>
    <message>
        <source>Command not found</source>
        <translation>Orden no encontrada</translation>
    </message>
    <message>
        <source>Command cannot be run</source>
        <translation>La orden no se puede ejecutar</translation>
    </message>
    <message>
        <source>Command killed by signal %1 (SIG%2)</source>
        <translation>Orden terminada por la señal %1 (SIG%2)</translation>
    </message>
    <message>
        <source>Command killed by signal %1</source>
        <translation>Orden terminada por la señal %1</translation>
    </message>
    <message>
        <source>Command ended with status %1</source>
        <translation>La orden terminó con el estado %1</translation>
    </message>
    <message>
        <source>Running…</source>
        <translation>Ejecutando…</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Nothing matches “%1”</source>
        <translation>Nada coincide con «%1»</translation>
    </message>
    <message>
        <source>Type with the keys 2 to 9, 0 for a space</source>
        <translation>Escriba con las teclas 2 a 9, 0 para un espacio</translation>
    </message>
    <message>
        <source>Keys: %1</source>
        <translation>Teclas: %1</translation>
    </message>
    <message>
        <source>Find: %1</source>
        <translation>Buscar: %1</translation>
    </message>
    <message>
        <source>settings.cfg: 1 problem</source>
        <translation>settings.cfg: 1 problema</translation>
    </message>
    <message>
        <source>settings.cfg: %1 problems</source>
        <translation>settings.cfg: %1 problemas</translation>
    </message>
    <message>
        <source>Options menu, Problems</source>
        <translation>Menú Opciones, Problemas</translation>
    </message>
    <message>
        <source>settings.cfg has changed since it was read: nothing was changed</source>
        <translation>settings.cfg cambió desde que se leyó: no se cambió nada</translation>
    </message>
    <message>
        <source>Not saved</source>
        <translation>No guardado</translation>
    </message>
    <message>
        <source>Tab %1 of %2</source>
        <translation>Pestaña %1 de %2</translation>
    </message>
</context>
<context>
    <name>IconPicker</name>
    <message>
        <source>Choose an icon</source>
        <translation>Elija un icono</translation>
    </message>
    <message>
        <source>Not a picture</source>
        <translation>No es una imagen</translation>
    </message>
</context>
<context>
    <name>ListEdit</name>
    <message>
        <source>the settings folder&apos;s name is not UTF-8: it cannot be edited here</source>
        <translation>el nombre de la carpeta de ajustes no es UTF-8: no se puede editar aquí</translation>
    </message>
    <message>
        <source>settings.cfg has changed since it was read; nothing was changed</source>
        <translation>settings.cfg cambió desde que se leyó; no se cambió nada</translation>
    </message>
</context>
<context>
    <name>OutputDialog</name>
    <message>
        <source>Last output</source>
        <translation>Última salida</translation>
    </message>
    <message>
        <source>No command has run yet.</source>
        <translation>Todavía no se ha ejecutado ninguna orden.</translation>
    </message>
    <message>
        <source>The last command wrote nothing.</source>
        <translation>La última orden no escribió nada.</translation>
    </message>
    <message>
        <source>(only the last %1 bytes are kept)</source>
        <translation>(solo se guardan los últimos %1 bytes)</translation>
    </message>
</context>
<context>
    <name>SettingsCheck</name>
    <message>
        <source>the program %1 is not there</source>
        <translation>el programa %1 no está</translation>
    </message>
    <message>
        <source>the program %1 is not executable</source>
        <translation>el programa %1 no es ejecutable</translation>
    </message>
    <message>
        <source>the program &quot;%1&quot; is not found on PATH</source>
        <translation>el programa &quot;%1&quot; no está en el PATH</translation>
    </message>
    <message>
        <source>no command: the entry runs nothing</source>
        <translation>sin orden: la entrada no ejecuta nada</translation>
    </message>
    <message>
        <source>%1: the icon file %2 is not there</source>
        <translation>%1: el archivo de icono %2 no está</translation>
    </message>
    <message>
        <source>[%1] is not shown: &quot;Tabs&quot; gives %2 lists</source>
        <translation>[%1] no se muestra: &quot;Tabs&quot; da %2 listas</translation>
    </message>
    <message>
        <source>Items = %1 is not a number; 2 rows are shown</source>
        <translation>Items = %1 no es un número; se muestran 2 filas</translation>
    </message>
    <message>
        <source>Items = %1: only the first %2 rows are shown</source>
        <translation>Items = %1: solo se muestran las primeras %2 filas</translation>
    </message>
    <message>
        <source>%1 is past Items = %2: rows from %3 on are not shown</source>
        <translation>%1 está más allá de Items = %2: las filas desde la %3 no se muestran</translation>
    </message>
    <message>
        <source>Items = %1, but rows are set only up to %2: the rest show empty</source>
        <translation>Items = %1, pero solo hay filas hasta la %2: las demás salen vacías</translation>
    </message>
    <message>
        <source>Items = %1, but no row is set</source>
        <translation>Items = %1, pero no hay ninguna fila</translation>
    </message>
    <message>
        <source>[%1]: row %2 has no keys: it shows empty</source>
        <translation>[%1]: la fila %2 no tiene claves: sale vacía</translation>
    </message>
    <message>
        <source>%1 = %2 is off: only &quot;YES&quot; in capitals turns it on</source>
        <translation>%1 = %2 está apagado: solo &quot;YES&quot; en mayúsculas lo enciende</translation>
    </message>
    <message>
        <source>%1 is not shown: %2 is missing, and the menu ends there</source>
        <translation>%1 no se muestra: falta %2, y el menú termina ahí</translation>
    </message>
    <message>
        <source>%1 more lines could not be read</source>
        <translation>no se pudieron leer %1 líneas más</translation>
    </message>
    <message>
        <source>Tabs = %1 is not a number; 2 tabs are shown</source>
        <translation>Tabs = %1 no es un número; se muestran 2 pestañas</translation>
    </message>
    <message>
        <source>Tabs = %1: at most %2 tabs are shown</source>
        <translation>Tabs = %1: se muestran como mucho %2 pestañas</translation>
    </message>
    <message>
        <source>[%1] is not in the file: list %2 shows two empty rows</source>
        <translation>[%1] no está en el archivo: la lista %2 muestra dos filas vacías</translation>
    </message>
    <message>
        <source>%1 names [%2], which is not in the file</source>
        <translation>%1 nombra [%2], que no está en el archivo</translation>
    </message>
    <message>
        <source>unknown group [%1]</source>
        <translation>grupo desconocido [%1]</translation>
    </message>
    <message>
        <source>unknown group [%1]; did you mean [%2]?</source>
        <translation>grupo desconocido [%1]; ¿quiso decir [%2]?</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is outside any group: not read</source>
        <translation>&quot;%1&quot; está fuera de todo grupo: no se lee</translation>
    </message>
    <message>
        <source>unknown key &quot;%1&quot; in [%2]</source>
        <translation>clave desconocida &quot;%1&quot; en [%2]</translation>
    </message>
    <message>
        <source>unknown key &quot;%1&quot; in [%2]; did you mean &quot;%3&quot;?</source>
        <translation>clave desconocida &quot;%1&quot; en [%2]; ¿quiso decir &quot;%3&quot;?</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>el archivo está vacío</translation>
    </message>
    <message>
        <source>%1 more problems are not listed</source>
        <translation>otros %1 problemas no se muestran</translation>
    </message>
    <message>
        <source>too large to check</source>
        <translation>demasiado grande para revisarlo</translation>
    </message>
</context>
<context>
    <name>SettingsLocation</name>
    <message>
        <source>%1: cannot make the folder</source>
        <translation>%1: no se puede crear la carpeta</translation>
    </message>
    <message>
        <source>cannot copy the settings to %1: the folder names are not %2</source>
        <translation>no se pueden copiar los ajustes a %1: los nombres de las carpetas no están en %2</translation>
    </message>
    <message>
        <source>cannot copy the settings from %1: %2</source>
        <translation>no se pueden copiar los ajustes desde %1: %2</translation>
    </message>
</context>
<context>
    <name>Translation</name>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Elegir</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
</context>
<context>
    <name>ZConfig</name>
    <message>
        <source>a group header without its closing &quot;]&quot;; the keys below it are ignored</source>
        <translation>una cabecera de grupo sin su &quot;]&quot; de cierre; se ignoran las claves que la siguen</translation>
    </message>
    <message>
        <source>text after the group header&apos;s &quot;]&quot;; the keys below it are ignored</source>
        <translation>texto tras el &quot;]&quot; de la cabecera de grupo; se ignoran las claves que la siguen</translation>
    </message>
    <message>
        <source>not valid UTF-8 text</source>
        <translation>no es texto UTF-8 válido</translation>
    </message>
    <message>
        <source>a value without a key; ignored</source>
        <translation>un valor sin clave; se ignora</translation>
    </message>
    <message>
        <source>ignored: the group header above it is broken</source>
        <translation>se ignora: la cabecera de grupo de encima está mal formada</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is set again in [%2]; this value is the one used</source>
        <translation>&quot;%1&quot; se repite en [%2]; se usa este valor</translation>
    </message>
    <message>
        <source>neither a group, a key, a comment nor blank; ignored</source>
        <translation>no es un grupo, ni una clave, ni un comentario, ni una línea en blanco; se ignora</translation>
    </message>
</context>
</TS>
